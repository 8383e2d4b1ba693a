#pragma once
// The time bounds of a served session, kept by the real-time console's wait loop: no key for
// `idle` while the run waits for one, or `session` since the console started, and the run ends
// by SessionLimitReached, unwinding to the program's entry as a signal's end does.

#include <chrono>
#include <cstdint>
#include <optional>

namespace zem {

struct SessionLimits {
    std::optional<std::chrono::nanoseconds> idle{};     // none: no limit
    std::optional<std::chrono::nanoseconds> session{};  // none: no limit
};

struct SessionLimitReached {
    enum class Limit : std::uint8_t { idle, session };
    Limit limit;
};

}  // namespace zem
