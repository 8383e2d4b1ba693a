// The host's waiter: ppoll's timeout from the clock to a wake time.

#include "host/waiter.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace zem {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// The clock reading is passed in, so the cases do not depend on real time. It lies far enough from
// zero for a wake time 5 ms earlier to stay positive.
constexpr nanoseconds Now = milliseconds(1000);

struct TimeoutCase {
    const char* name;
    // Empty when there is no time to wake at.
    std::optional<nanoseconds> wake;
    // Empty stands for ppoll's null timeout, which waits without limit; a zero timespec makes it
    // return at once.
    std::optional<timespec> timeout;

    friend void PrintTo(const TimeoutCase& c, std::ostream* out) { *out << c.name; }
};

class PollTimeoutTest : public ::testing::TestWithParam<TimeoutCase> {};

TEST_P(PollTimeoutTest, FromNow) {
    const std::optional<timespec> timeout = timeoutUntil(GetParam().wake, Now);
    ASSERT_EQ(timeout.has_value(), GetParam().timeout.has_value());
    // Both are empty here, as the assertion above has shown, and there are no fields to compare.
    if (!timeout) return;
    EXPECT_EQ(timeout->tv_sec, GetParam().timeout->tv_sec);
    EXPECT_EQ(timeout->tv_nsec, GetParam().timeout->tv_nsec);
}

// A past wake time must give zero, since ppoll rejects a negative timeout. In the last case
// 2,000,000,123 ns splits into 2 s and 123 ns, because tv_nsec has to stay below one thousand
// million.
INSTANTIATE_TEST_SUITE_P(Wakes, PollTimeoutTest,
                         ::testing::Values(TimeoutCase{"NoneSleepsUntilSomethingIsReady", std::nullopt, std::nullopt},
                                           TimeoutCase{"APastTimeDoesNotSleep", Now - milliseconds(5), timespec{0, 0}},
                                           TimeoutCase{"NowDoesNotSleep", Now, timespec{0, 0}},
                                           TimeoutCase{"SecondsAndNanoseconds", Now + nanoseconds(2'000'000'123),
                                                       timespec{2, 123}}),
                         [](const ::testing::TestParamInfo<TimeoutCase>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace zem
