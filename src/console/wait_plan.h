#pragma once
// The real-time console's one wait loop decides here what a wait is for, when it is over, and
// what the loop sleeps on until then: the signal inbox, the key source while it wants reading,
// the output while it has bytes pending, and the earliest time at which something is due.

#include <poll.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <optional>

#include "console/key_source.h"
#include "console/output_sink.h"

namespace zem {

struct WaitGoal {
    using Nanoseconds = std::chrono::nanoseconds;

    enum class Kind : std::uint8_t {
        deadline,  // a delay's end
        key,       // a key in the keyboard
        answer,    // the run lets go: the answer the output awaits, or its time up
        drained,   // the run lets go or stops: the output's pending bytes gone out
    };

    Kind kind;
    Nanoseconds until{};  // a delay's end

    // The run's own waits act on signals and on what is due; once the run lets go of the
    // console, or stops, nothing is done but reading and writing.
    bool isTheRuns() const { return kind == Kind::deadline || kind == Kind::key; }
};

// Whether the goal is reached at `now`. Never while the output has bytes pending: what the
// run wrote before it waits is out before the wait ends.
bool goalReached(const WaitGoal& goal, std::chrono::nanoseconds now, bool keyboardEmpty, const OutputSink& output);

struct WaitPlan {
    static constexpr std::size_t SignalSlot = 0;
    static constexpr std::size_t KeySlot = 1;
    static constexpr std::size_t OutputSlot = 2;

    // Unused slots hold descriptor -1, which ppoll passes over.
    std::array<pollfd, 3> descriptors;
    // None: until a descriptor is ready.
    std::optional<std::chrono::nanoseconds> wake;
};

// What the loop sleeps on at `now`, the goal not reached. `keyWanted`: the goal is a key and the
// keyboard is empty. A goal whose time has come waits only for the output's pending bytes.
WaitPlan planWait(const WaitGoal& goal, std::chrono::nanoseconds now, int signalDescriptor, const KeySource& keys,
                  bool keyWanted, const OutputSink& output);

// ppoll's timeout from `now` until `wake`: none to sleep until a descriptor is ready, zero
// once the time has come.
std::optional<timespec> timeoutUntil(std::optional<std::chrono::nanoseconds> wake, std::chrono::nanoseconds now);

}  // namespace zem
