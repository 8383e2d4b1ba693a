#pragma once
// Real-time waits that keep to a schedule: each wait ends at the previous deadline plus its
// length, so small oversleeps do not add up over a fade's thousand steps. The processor sleeps.

#include <cstdint>

namespace zem {

class DeadlineClock {
public:
    DeadlineClock();

    // Moves the deadline on by the wait's length.
    void schedule(int milliseconds);
    // Sleeps until the deadline; false when a signal came first (call again to sleep on).
    bool sleep() const;
    // Starts the schedule afresh from now, after time that is not the program's to keep
    // (waiting for the applicant, a stop).
    void restart();
    // Nanoseconds since the clock was made.
    std::int64_t elapsedNs() const;

private:
    std::int64_t origin_;
    std::int64_t deadline_;
};

}  // namespace zem
