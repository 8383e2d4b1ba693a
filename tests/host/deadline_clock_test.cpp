// The one lag rule: a wait ends at the last deadline plus its length, unless the schedule has
// fallen further behind than MaxLag, when it starts afresh from the moment the wait begins.

#include "host/deadline_clock.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace zem {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

struct LagCase {
    const char* name;
    nanoseconds scheduledAt;  // when the next wait of 10 ms begins, the last deadline at 100 ms
    nanoseconds deadline;     // the wait's start in the schedule is 10 ms before

    friend void PrintTo(const LagCase& c, std::ostream* out) { *out << c.name; }
};

class DeadlineClockLagTest : public ::testing::TestWithParam<LagCase> {};

TEST_P(DeadlineClockLagTest, TheNextDeadline) {
    DeadlineClock clock;
    clock.restart(milliseconds(100));
    EXPECT_EQ(clock.schedule(milliseconds(10), GetParam().scheduledAt), GetParam().deadline - milliseconds(10));
    EXPECT_EQ(clock.deadline(), GetParam().deadline);
}

INSTANTIATE_TEST_SUITE_P(Lags, DeadlineClockLagTest,
                         ::testing::Values(
                             // Early, on time or a little late, the schedule is kept: oversleeps do not add up.
                             LagCase{"Early", milliseconds(95), milliseconds(110)},
                             LagCase{"OnTime", milliseconds(100), milliseconds(110)},
                             LagCase{"ALittleLate", milliseconds(103), milliseconds(110)},
                             LagCase{"JustWithinTheLag", milliseconds(100) + DeadlineClock::MaxLag, milliseconds(110)},
                             // Further behind, the lost time is given up instead of caught up with waits of nothing.
                             LagCase{"JustBeyondTheLag", milliseconds(100) + DeadlineClock::MaxLag + nanoseconds(1),
                                     milliseconds(210) + nanoseconds(1)},
                             LagCase{"FarBehind", milliseconds(5000), milliseconds(5010)}),
                         [](const ::testing::TestParamInfo<LagCase>& lag) { return std::string(lag.param.name); });

TEST(DeadlineClockTest, AFadesStepsAddUpExactlyWhenEachWaitBeginsALittleLate) {
    DeadlineClock clock;
    clock.restart(nanoseconds(0));
    nanoseconds now{0};
    for (int step = 0; step < 1000; ++step) {
        clock.schedule(milliseconds(1), now);
        now = clock.deadline() + std::chrono::microseconds(300);  // each wait oversleeps
    }
    EXPECT_EQ(clock.deadline(), milliseconds(1000));
}

TEST(DeadlineClockTest, ARestartStartsTheScheduleFromThen) {
    DeadlineClock clock;
    clock.restart(milliseconds(50));
    clock.schedule(milliseconds(20), milliseconds(50));
    clock.restart(milliseconds(300));
    clock.schedule(milliseconds(20), milliseconds(300));
    EXPECT_EQ(clock.deadline(), milliseconds(320));
}

}  // namespace
}  // namespace zem
