#pragma once
// The console that runs in real time: keys from a key source, standard output and the screen
// to an output sink, waits kept to the run's schedule. Every wait and key read is one loop,
// which takes in keys, signals, resizes, the terminal's answers and the output's readiness,
// and sleeps only until the next moment at which something can be seen (wait_plan.h): the run
// passes over waits whose end no one can see, and the clock catches up with it before anything
// else the run does can be seen (a change of the screen, a key read, and so the file).
//
// Signals are taken in hand at a wait, a key read or while the run sleeps, never in the middle
// of a step's work: an ending one (or the terminal going away, as SIGHUP) throws
// RunInterrupted, SIGTSTP stops the run with the output put back as found, SIGCONT takes it
// up again, SIGWINCH resizes.

#include <chrono>
#include <cstdint>
#include <span>

#include "console/key_source.h"
#include "console/machine_console.h"
#include "console/output_sink.h"
#include "console/session_limits.h"
#include "console/wait_plan.h"
#include "host/deadline_clock.h"
#include "host/signal_inbox.h"
#include "host/waiter.h"

namespace zem {

class RealTimeConsole final : public MachineConsole {
public:
    // Letting go of the output, at the end or before a stop, waits for it to take what puts it
    // back for as long as it keeps taking bytes, LetGoLimit at most; a device that has taken
    // nothing for LetGoTime is left as it is.
    static constexpr std::chrono::milliseconds LetGoTime{50};
    static constexpr std::chrono::milliseconds LetGoLimit{5000};

    // On the host's clock; a test brings a waiter with a clock of its own.
    RealTimeConsole(KeySource& keys, OutputSink& output, SignalInbox& signals);
    RealTimeConsole(KeySource& keys, OutputSink& output, SignalInbox& signals, Waiter& waiter);
    ~RealTimeConsole() override { finish(); }
    RealTimeConsole(const RealTimeConsole&) = delete;
    RealTimeConsole& operator=(const RealTimeConsole&) = delete;

    std::uint8_t readKey() override;
    // The application is whole once the last key is read: the completion plays out whatever the
    // session's bounds.
    void releaseKeyboard() override {
        keys_.release();
        limits_ = {};
    }

    // Bounds the session from now on: the session's time counts from the console's start, the
    // idle time from the moment the run began to wait for a key with none typed.
    void limitSession(const SessionLimits& limits) { limits_ = limits; }

    // Lets go of the console: takes in the answers the output still awaits, as long as they are
    // owed, then sends what is pending and the last screen, and leaves the device as it was
    // found, as long as it keeps taking them (LetGoTime, LetGoLimit).
    // Signals are no longer acted on; it never throws. Once only.
    void finish();

protected:
    void beforeChange() override;
    void awaitKey() override;
    void wait(int milliseconds) override;
    void delivered(std::span<const std::uint8_t> bytes) override { output_.deliver(bytes); }

private:
    using Nanoseconds = std::chrono::nanoseconds;

    // The one wait loop.
    void runUntil(const WaitGoal& goal);
    // When the session's limits end the goal's wait, if they do; throws SessionLimitReached
    // once that moment has come.
    std::optional<Nanoseconds> limitDeadline(const WaitGoal& goal, Nanoseconds now) const;
    // The clock at the moment the run stands at in its schedule.
    void catchUp();
    // What puts the output back, out while it keeps taking it.
    void drainToLetGo();
    // True when the run was stopped and taken up again meanwhile.
    bool takeSignals(Nanoseconds at);
    void stop(Nanoseconds at);
    void resume();

    SystemWaiter systemWaiter_;
    KeySource& keys_;
    OutputSink& output_;
    SignalInbox& signals_;
    Waiter& waiter_;
    DeadlineClock schedule_;
    // The moment for which the output's pending bytes were made.
    Nanoseconds pendingFor_{0};
    SessionLimits limits_;
    Nanoseconds startedAt_{0};
    Nanoseconds keyWaitFrom_{0};
    bool finished_ = false;
};

}  // namespace zem
