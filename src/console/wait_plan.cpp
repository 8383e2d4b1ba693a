#include "console/wait_plan.h"

#include <algorithm>
#include <initializer_list>

namespace zem {
namespace {

using std::chrono::nanoseconds;

std::optional<nanoseconds> earliest(std::initializer_list<std::optional<nanoseconds>> times) {
    std::optional<nanoseconds> first;
    for (const std::optional<nanoseconds>& time : times) {
        if (time && (!first || *time < *first)) first = time;
    }
    return first;
}

}  // namespace

bool goalReached(const WaitGoal& goal, nanoseconds now, bool keyboardEmpty, const OutputSink& output) {
    if (output.descriptor() >= 0) return false;
    switch (goal.kind) {
        case WaitGoal::Kind::deadline:
            return now >= goal.until;
        case WaitGoal::Kind::key:
            return !keyboardEmpty;
        case WaitGoal::Kind::answer: {
            const std::optional<nanoseconds> awaited = output.answerAwaitedUntil();
            return !awaited || now >= *awaited;
        }
        case WaitGoal::Kind::drained:
            return true;
    }
    return true;
}

WaitPlan planWait(const WaitGoal& goal, nanoseconds now, int signalDescriptor, const KeySource& keys, bool keyWanted,
                  const OutputSink& output) {
    const auto ahead = [now](std::optional<nanoseconds> time) { return time && now < *time ? time : std::nullopt; };
    WaitPlan plan{};
    plan.descriptors[WaitPlan::SignalSlot] = {goal.isTheRuns() ? signalDescriptor : -1, POLLIN, 0};
    plan.descriptors[WaitPlan::KeySlot] = {keys.descriptor(keyWanted), POLLIN, 0};
    plan.descriptors[WaitPlan::OutputSlot] = {output.descriptor(), POLLOUT, 0};
    switch (goal.kind) {
        case WaitGoal::Kind::deadline:
            plan.wake = earliest({ahead(goal.until), keys.deadline(), output.deadline()});
            break;
        case WaitGoal::Kind::key:
            plan.wake = earliest({keys.deadline(), output.deadline()});
            break;
        case WaitGoal::Kind::answer:
            plan.wake = ahead(output.answerAwaitedUntil());
            break;
        case WaitGoal::Kind::drained:
            break;
    }
    return plan;
}

std::optional<timespec> timeoutUntil(std::optional<nanoseconds> wake, nanoseconds now) {
    if (!wake) return std::nullopt;
    const auto count = std::max<std::int64_t>((*wake - now).count(), 0);
    return timespec{static_cast<time_t>(count / 1'000'000'000), static_cast<long>(count % 1'000'000'000)};
}

}  // namespace zem
