#pragma once
// A waiter with a clock of its own, for the real-time console in tests: a poll finds what the
// descriptors hold at once, and where none is ready it moves the clock on to the wake time
// instead of sleeping. Each such move is a sleep the run would have taken, and is counted;
// whatever a test wants to look at while the run sleeps (what the terminal was sent, and when)
// it looks at just before each poll, when the clock stands where the run's writes happened.

#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <span>

#include "host/waiter.h"

namespace zem::test_support {

// Thrown when the run would sleep with nothing to wake it: a fault that must not hang a test.
struct SleepForEver {};

class VirtualWaiter final : public Waiter {
public:
    explicit VirtualWaiter(Nanoseconds start = Nanoseconds(0)) : now_(start) {}

    Nanoseconds now() const override { return now_; }

    int poll(std::span<pollfd> descriptors, std::optional<Nanoseconds> wake) override {
        if (beforePoll) beforePoll(now_);
        const int ready = ::poll(descriptors.data(), descriptors.size(), 0);
        if (ready != 0) return ready;
        if (!wake) {
            ADD_FAILURE() << "the run would sleep with nothing to wake it";
            throw SleepForEver{};
        }
        if (*wake > now_) {
            ++sleeps_;
            now_ = *wake;
        }
        return 0;
    }

    // Time that passes outside the run (the applicant thinking).
    void pass(Nanoseconds time) { now_ += time; }
    int sleeps() const { return sleeps_; }

    std::function<void(Nanoseconds now)> beforePoll;

private:
    Nanoseconds now_;
    int sleeps_ = 0;
};

}  // namespace zem::test_support
