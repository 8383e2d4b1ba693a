#include "host/deadline_clock.h"

#include <cerrno>
#include <ctime>

namespace zem {
namespace {

constexpr std::int64_t NsPerMs = 1'000'000;
constexpr std::int64_t NsPerSecond = 1'000'000'000;
// Further behind than this, the schedule is given up rather than caught up at once.
constexpr std::int64_t MaxLagNs = 100 * NsPerMs;

std::int64_t monotonicNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * NsPerSecond + now.tv_nsec;
}

}  // namespace

DeadlineClock::DeadlineClock() : origin_(monotonicNow()), deadline_(origin_) {}

void DeadlineClock::schedule(int milliseconds) {
    const std::int64_t now = monotonicNow();
    if (now - deadline_ > MaxLagNs) deadline_ = now;
    deadline_ += static_cast<std::int64_t>(milliseconds) * NsPerMs;
}

bool DeadlineClock::sleep() const {
    const timespec until{static_cast<time_t>(deadline_ / NsPerSecond), static_cast<long>(deadline_ % NsPerSecond)};
    return clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) != EINTR;
}

void DeadlineClock::restart() { deadline_ = monotonicNow(); }

std::int64_t DeadlineClock::elapsedNs() const { return monotonicNow() - origin_; }

}  // namespace zem
