#pragma once
// The run's schedule: the deadline that waits keep to. Each wait ends at the previous deadline
// plus its length, so small oversleeps do not add up over a fade's thousand steps. Time is an
// argument wherever a rule depends on it.

#include <chrono>

namespace zem {

class DeadlineClock {
public:
    using Nanoseconds = std::chrono::nanoseconds;

    // Further behind than this, the schedule is given up rather than caught up at once.
    static constexpr Nanoseconds MaxLag = std::chrono::milliseconds(100);

    // Moves the deadline on by the wait's length; from `now` when the schedule is further behind
    // than MaxLag. Gives the moment the wait begins in the schedule.
    Nanoseconds schedule(std::chrono::milliseconds length, Nanoseconds now);
    // Where the run stands in the schedule: the end of its last wait.
    Nanoseconds deadline() const { return deadline_; }
    // Starts the schedule afresh from `now`, after time that is not the program's to keep
    // (waiting for the applicant, a stop).
    void restart(Nanoseconds now) { deadline_ = now; }

private:
    Nanoseconds deadline_{0};
};

// The clock's time as the parts that count in whole milliseconds take it: the presenter's frame
// slots, the key decoder's Escape timeout.
inline std::chrono::milliseconds wholeMilliseconds(std::chrono::nanoseconds time) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(time);
}

}  // namespace zem
