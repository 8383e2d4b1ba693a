#include "console/wait_plan.h"

#include <algorithm>
#include <initializer_list>

#include "host/deadline_clock.h"

namespace zem {
namespace {

using std::chrono::nanoseconds;
using Kind = WaitGoal::Kind;

// How often a device that is let go is offered its pending bytes, whether or not it says it
// is writable.
constexpr std::chrono::milliseconds DrainRetry{10};

std::optional<nanoseconds> earliest(std::initializer_list<std::optional<nanoseconds>> times) {
    std::optional<nanoseconds> first;
    for (const std::optional<nanoseconds>& time : times) {
        if (time && (!first || *time < *first)) first = time;
    }
    return first;
}

}  // namespace

LoopStep nextStep(const WaitGoal& goal, const LoopState& state, const WaitInputs& inputs) {
    const OutputWaits& output = inputs.output;
    const bool pending = output.descriptor >= 0;
    const bool holds = pending && output.pendingHoldsWaits;
    // Letting go, what is pending goes out at once: no moment of the run is to come.
    const bool writable = pending && (!goal.isTheRuns() || state.now >= state.pendingFor);
    const std::optional<nanoseconds> due = output.due;

    const auto sleep = [&](std::optional<nanoseconds> wake) {
        LoopStep step{LoopStep::Kind::sleep};
        step.plan.descriptors[WaitPlan::SignalSlot] = {goal.isTheRuns() ? inputs.signalDescriptor : -1, POLLIN, 0};
        step.plan.descriptors[WaitPlan::KeySlot] = {inputs.keys.descriptor, POLLIN, 0};
        step.plan.descriptors[WaitPlan::OutputSlot] = {writable ? output.descriptor : -1, POLLOUT, 0};
        step.plan.wake = wake;
        return step;
    };
    const auto show = [](nanoseconds at) { return LoopStep{LoopStep::Kind::show, at}; };
    constexpr LoopStep reached{LoopStep::Kind::reached};

    switch (goal.kind) {
        case Kind::delay:
            // What was made for a moment still to come waits for it.
            if (pending && !writable) return sleep(state.pendingFor);
            if (!output.followsTheClock) {
                if (holds) return sleep(std::nullopt);
                if (writable) return LoopStep{LoopStep::Kind::write};
                // A frame due within the delay shows the state of the delay, at its own moment;
                // with nothing to be seen before its end, the delay is over at once. Frames count
                // in whole milliseconds: one due in the millisecond the delay ends in is the next
                // wait's, as in a run in virtual time.
                if (due && wholeMilliseconds(*due) < wholeMilliseconds(goal.until)) {
                    return show(std::max(*due, state.at));
                }
                return reached;
            }
            if (due && *due <= state.at) return show(state.at);
            if (state.now >= goal.until && !holds) return reached;
            return sleep(earliest({state.now < goal.until ? std::optional(goal.until) : std::nullopt, due}));
        case Kind::moment:
            if (state.now >= goal.until) return reached;
            return sleep(goal.until);
        case Kind::key:
            if (!inputs.keyboardEmpty && !holds) return reached;
            if (due && *due <= state.now) return show(state.now);
            return sleep(earliest({inputs.keys.due, due}));
        case Kind::answer: {
            const std::optional<nanoseconds> awaited = output.answerAwaitedUntil;
            if (!awaited || state.now >= std::min(*awaited, goal.until)) return reached;
            // What asks an awaited answer may still be pending: it is offered at every turn, as
            // letting go offers it, or the question would go out only once nobody reads the answer.
            if (pending) return sleep(std::min({*awaited, goal.until, state.now + DrainRetry}));
            return sleep(std::min(*awaited, goal.until));
        }
        case Kind::drained: {
            // A device that takes nothing is let go soon; one that keeps taking, once all is out.
            nanoseconds giveUpAt = goal.until;
            if (goal.stallAfter) {
                giveUpAt =
                    std::min(giveUpAt, std::max(goal.from, state.outputTookAt.value_or(goal.from)) + *goal.stallAfter);
            }
            if (!pending || state.now >= giveUpAt) return reached;
            if (goal.stallAfter) return sleep(std::min(giveUpAt, state.now + DrainRetry));
            return sleep(giveUpAt);
        }
    }
    return reached;
}

nanoseconds standingAt(const WaitGoal& goal, nanoseconds at, nanoseconds now, const OutputWaits& output) {
    if (goal.kind != Kind::delay || !output.followsTheClock) return at;
    return std::max(at, std::min(now, goal.until));
}

}  // namespace zem
