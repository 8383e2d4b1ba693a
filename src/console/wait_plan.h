#pragma once
// The real-time console's one wait loop decides here, at each turn, what to do next: the goal
// is reached, the output shows what is due at a moment, or the loop sleeps, on the signal
// inbox, the key source while it wants reading, the output while it has bytes to write, and
// until the earliest time at which something must be done.
//
// The run sleeps only until the next moment at which something can be seen: bytes to write,
// a frame due, a key wanted. A wait in which nothing can be seen before its end is passed
// over at once with the schedule moved on, so the run may stand ahead of the clock; what it
// makes for a moment goes out only once the clock has come to that moment, and the state it
// shows is the state at that moment. Before anything else that can be seen (a change of the
// screen, a key read, the file) the clock first catches up with the schedule.

#include <poll.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

#include "console/key_source.h"
#include "console/output_sink.h"

namespace zem {

struct WaitGoal {
    using Nanoseconds = std::chrono::nanoseconds;

    enum class Kind : std::uint8_t {
        delay,   // a wait of the run, from `from` to `until`
        moment,  // the clock at `until`, the moment the run stands at in its schedule
        key,     // a key in the keyboard
        answer,  // the run lets go: the answer the output awaits, until `until` at the latest
        // The run lets go or stops: the output's pending bytes out, until `until` at the latest,
        // and where `stallAfter` is given, only for as long as the device keeps taking them: it
        // took some within that time, or `from` is no longer ago.
        drained,
    };

    Kind kind;
    Nanoseconds from{};
    Nanoseconds until{};
    std::optional<Nanoseconds> stallAfter{};

    // The run's own waits act on signals and on what is due; once the run lets go of the
    // console, or stops, nothing is done but reading and writing.
    bool isTheRuns() const { return kind == Kind::delay || kind == Kind::moment || kind == Kind::key; }
};

struct WaitPlan {
    static constexpr std::size_t SignalSlot = 0;
    static constexpr std::size_t KeySlot = 1;
    static constexpr std::size_t OutputSlot = 2;

    // Unused slots hold descriptor -1, which poll passes over.
    std::array<pollfd, 3> descriptors;
    // None: until a descriptor is ready.
    std::optional<std::chrono::nanoseconds> wake;
};

// Where the loop is at a turn.
struct LoopState {
    std::chrono::nanoseconds now;  // the clock
    // The moment of the schedule the loop stands at: within a delay, its start or the last
    // frame shown during it.
    std::chrono::nanoseconds at;
    // The moment for which the output's pending bytes were made: they go out once it has come.
    std::chrono::nanoseconds pendingFor;
    // When the output last took some of its pending bytes during this goal; none: not yet.
    std::optional<std::chrono::nanoseconds> outputTookAt{};
};

struct LoopStep {
    enum class Kind : std::uint8_t {
        reached,
        show,   // the output shows the state at `showAt`
        write,  // the output writes what is pending at once: its writes never block
        sleep,
    };

    Kind kind;
    std::chrono::nanoseconds showAt{};  // show: the moment whose state is shown
    WaitPlan plan{};                    // sleep
};

// What the loop waits on at a turn, as the key source, the keyboard and the output say.
struct WaitInputs {
    int signalDescriptor = -1;
    KeyWaits keys{};
    bool keyboardEmpty = true;
    OutputWaits output{};
};

// Whether the run waits for a key with none in the keyboard: a key source reads for it.
inline bool keyWanted(const WaitGoal& goal, bool keyboardEmpty) {
    return goal.kind == WaitGoal::Kind::key && keyboardEmpty;
}

// The loop's next step towards the goal: a function of plain values alone.
LoopStep nextStep(const WaitGoal& goal, const LoopState& state, const WaitInputs& inputs);

// Where a delay's loop stands once the clock has moved on to `now`: while the output follows the
// clock, where the clock is, within the delay.
std::chrono::nanoseconds standingAt(const WaitGoal& goal, std::chrono::nanoseconds at, std::chrono::nanoseconds now,
                                    const OutputWaits& output);

}  // namespace zem
