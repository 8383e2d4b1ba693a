#pragma once
// Where a real-time console's output goes: a terminal, which shows the machine's screen, or a
// byte stream, which takes standard output's bytes as they stand. Each sink says what it waits
// for as one value: its descriptor while it has bytes pending, the moment at which it has
// something to show, and an answer it still expects. What means nothing to a sink is left as
// it is here.
//
// Every moment a sink is given is a moment of the run's schedule, which the run may have
// reached before the clock has: the console writes what a sink made for a moment only once
// the clock has come to it.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "machine/text_machine.h"

namespace zem {

enum class WaitKind : std::uint8_t { delay, key };

// What an output sink waits for, as the wait loop plans its next turn: plain data, read once a
// turn, so that the plan is a function of values alone.
struct OutputWaits {
    using Nanoseconds = std::chrono::nanoseconds;

    // The descriptor to write to once it is writable; -1 while nothing is pending.
    int descriptor = -1;
    // How many bytes are pending: fewer than the turn before, and the device took some.
    std::size_t pendingBytes = 0;
    // Whether a wait may end only once the pending bytes are out, as on a byte stream whose
    // writes block. A sink whose writes never block says no: it is written what is pending at
    // once, takes what it can, and the run goes on.
    bool pendingHoldsWaits = true;
    // The moment at which showDue has something to show; none while it has nothing until the
    // run changes the screen.
    std::optional<Nanoseconds> due{};
    // Whether what it shows depends on when the clock gets there, not on the schedule alone: an
    // answer awaited before anything is drawn, a device that has not taken what it was sent.
    // Meanwhile the run keeps to the clock, wait by wait, instead of going on ahead of it.
    bool followsTheClock = false;
    // Until when an answer may still come that the run should take in before it lets go;
    // none when no answer is awaited.
    std::optional<Nanoseconds> answerAwaitedUntil{};
    // The device went away: the run cannot go on (a terminal hung up).
    bool gone = false;
};

class OutputSink {
public:
    using Nanoseconds = std::chrono::nanoseconds;

    virtual ~OutputSink() = default;

    // Once, as the console starts at `now`.
    virtual void start(Nanoseconds /*now*/) {}
    // Standard output's bytes as the text stream delivers them.
    virtual void deliver(std::span<const std::uint8_t> bytes) = 0;
    // The program is about to change what the screen shows.
    virtual void beforeChange(const TextMachine& /*machine*/, Nanoseconds /*now*/) {}
    // The program is about to wait.
    virtual void beforeWait(const TextMachine& /*machine*/, Nanoseconds /*now*/, WaitKind /*kind*/) {}
    // Shows what is due by `now`; true when it showed something. Whenever the due moment has
    // come by `now` it shows something, and the due moment moves on.
    virtual bool showDue(const TextMachine& /*machine*/, Nanoseconds /*now*/) { return false; }
    virtual OutputWaits waits() const = 0;
    // The descriptor is writable.
    virtual void writeReady() = 0;
    // The device's size changed.
    virtual void resize(const TextMachine& /*machine*/, Nanoseconds /*now*/) {}
    // Before a stop or the end: the last screen, and what puts the device back as it was found.
    virtual void leave(const TextMachine& /*machine*/, Nanoseconds /*now*/) {}
    // Once that has gone out, or its time is up: the device's settings as found, and what did
    // not go out dropped.
    virtual void letGo() {}
    // After a stop, or when the device was taken away meanwhile: the device taken up again.
    virtual void resume(const TextMachine& /*machine*/, Nanoseconds /*now*/) {}
};

}  // namespace zem
