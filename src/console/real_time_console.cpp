#include "console/real_time_console.h"

#include <csignal>

#include "console/run_interrupted.h"

namespace zem {
namespace {

void throwIfEnding(std::uint64_t noted) {
    if (const std::optional<int> signal = SignalInbox::endingSignalIn(noted)) throw RunInterrupted{*signal};
}

}  // namespace

RealTimeConsole::RealTimeConsole(KeySource& keys, OutputSink& output, SignalInbox& signals)
    : keys_(keys), output_(output), signals_(signals) {
    output_.start(clock_.now());
    clock_.restart(clock_.now());
}

void RealTimeConsole::wait(int milliseconds) {
    clock_.schedule(std::chrono::milliseconds(milliseconds), clock_.now());
    takeSignals();
    output_.beforeWait(machine(), clock_.now(), WaitKind::delay);
    // The wait keeps to the deadline it was given, even when a stop starts the schedule afresh.
    runUntil({.kind = WaitGoal::Kind::deadline, .until = clock_.deadline()});
}

void RealTimeConsole::awaitKey() {
    takeSignals();
    output_.beforeWait(machine(), clock_.now(), WaitKind::key);
    runUntil({.kind = WaitGoal::Kind::key});
    // The time the applicant takes is not the schedule's.
    clock_.restart(clock_.now());
}

void RealTimeConsole::finish() {
    if (finished_) return;
    finished_ = true;
    // A run ended within the first moments must not leave the terminal's answer to the shell.
    runUntil({.kind = WaitGoal::Kind::answer});
    output_.leave(machine(), clock_.now());
    runUntil({.kind = WaitGoal::Kind::drained});
    output_.letGo();
}

void RealTimeConsole::runUntil(const WaitGoal& goal) {
    KeyboardQueue& keyboard = machine().keyboard();
    for (;;) {
        if (goal.isTheRuns()) {
            takeSignals();
            if (output_.gone()) throw RunInterrupted{SIGHUP};
        }
        const Nanoseconds now = clock_.now();
        const auto keyWanted = [&goal, &keyboard] { return goal.kind == WaitGoal::Kind::key && keyboard.empty(); };
        if (goal.isTheRuns()) keys_.giveDueKeys(now, keyWanted(), keyboard);
        if (goalReached(goal, now, keyboard.empty(), output_)) return;
        if (goal.isTheRuns() && output_.showDue(machine(), now)) continue;

        WaitPlan plan = planWait(goal, now, signals_.wakeDescriptor(), keys_, keyWanted(), output_);
        const std::optional<timespec> timeout = timeoutUntil(plan.wake, now);
        if (::ppoll(plan.descriptors.data(), plan.descriptors.size(), timeout ? &*timeout : nullptr, nullptr) <= 0) {
            continue;
        }
        if (plan.descriptors[WaitPlan::OutputSlot].revents != 0) output_.writeReady();
        if (plan.descriptors[WaitPlan::KeySlot].revents != 0) keys_.read(clock_.now(), keyboard);
    }
}

void RealTimeConsole::takeSignals() {
    const std::uint64_t noted = signals_.take();
    throwIfEnding(noted);
    if (SignalInbox::has(noted, SIGTSTP)) {
        stop();
    } else if (SignalInbox::has(noted, SIGCONT)) {
        resume();
    } else if (SignalInbox::has(noted, SIGWINCH)) {
        output_.resize(machine(), clock_.now());
    }
}

void RealTimeConsole::stop() {
    output_.leave(machine(), clock_.now());
    runUntil({.kind = WaitGoal::Kind::drained});
    output_.letGo();
    signals_.stopProcess();
    throwIfEnding(signals_.take());
    resume();
}

void RealTimeConsole::resume() {
    output_.resume(machine(), clock_.now());
    clock_.restart(clock_.now());
}

}  // namespace zem
