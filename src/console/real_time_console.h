#pragma once
// The console that runs in real time: keys from a key source, standard output and the screen
// to an output sink, waits kept to the host's deadline clock. Every wait and key read is one
// loop, which takes in keys, signals, resizes, the terminal's answers and the output's
// readiness, and wakes at the earliest deadline of the wait, the keys and the output.
//
// Signals are taken in hand at the next wait or key read, never in the middle of a step: an
// ending one (or the terminal going away, as SIGHUP) throws RunInterrupted, SIGTSTP stops the
// run with the output put back as found, SIGCONT takes it up again, SIGWINCH resizes.

#include <cstdint>
#include <span>

#include "console/key_source.h"
#include "console/machine_console.h"
#include "console/output_sink.h"
#include "console/wait_plan.h"
#include "host/deadline_clock.h"
#include "host/signal_inbox.h"

namespace zem {

class RealTimeConsole final : public MachineConsole {
public:
    RealTimeConsole(KeySource& keys, OutputSink& output, SignalInbox& signals);
    ~RealTimeConsole() override { finish(); }
    RealTimeConsole(const RealTimeConsole&) = delete;
    RealTimeConsole& operator=(const RealTimeConsole&) = delete;

    // Lets go of the console: takes in the answer the output may still await, sends what is
    // pending and the last screen, and leaves the device as it was found. Signals are no
    // longer acted on; it never throws. Once only.
    void finish();

protected:
    void beforeChange() override { output_.beforeChange(machine(), clock_.now()); }
    void awaitKey() override;
    void wait(int milliseconds) override;
    void delivered(std::span<const std::uint8_t> bytes) override { output_.deliver(bytes); }

private:
    using Nanoseconds = std::chrono::nanoseconds;

    // The one wait loop.
    void runUntil(const WaitGoal& goal);
    void takeSignals();
    void stop();
    void resume();

    KeySource& keys_;
    OutputSink& output_;
    SignalInbox& signals_;
    DeadlineClock clock_;
    bool finished_ = false;
};

}  // namespace zem
