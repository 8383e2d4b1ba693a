#pragma once
// What the real-time console's loop sleeps with: the time, and a poll that returns once a
// descriptor is ready or a given time has come. The host's own is the steady clock and ppoll;
// a test brings a clock of its own, so that whole runs go by without anyone sleeping.

#include <poll.h>

#include <chrono>
#include <ctime>
#include <optional>
#include <span>

namespace zem {

class Waiter {
public:
    using Nanoseconds = std::chrono::nanoseconds;

    virtual ~Waiter() = default;

    virtual Nanoseconds now() const = 0;
    // Returns once a descriptor is ready or `wake` has come (none: once a descriptor is ready):
    // the number of descriptors ready, 0 when the time came first, -1 when a signal broke in.
    virtual int poll(std::span<pollfd> descriptors, std::optional<Nanoseconds> wake) = 0;
};

// The host's steady clock, from when the waiter was made, and ppoll.
class SystemWaiter final : public Waiter {
public:
    SystemWaiter() : origin_(std::chrono::steady_clock::now()) {}

    Nanoseconds now() const override { return std::chrono::steady_clock::now() - origin_; }
    int poll(std::span<pollfd> descriptors, std::optional<Nanoseconds> wake) override;

private:
    std::chrono::steady_clock::time_point origin_;
};

// ppoll's timeout from `now` until `wake`: none to sleep until a descriptor is ready, zero
// once the time has come.
std::optional<timespec> timeoutUntil(std::optional<std::chrono::nanoseconds> wake, std::chrono::nanoseconds now);

}  // namespace zem
