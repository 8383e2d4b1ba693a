// What the real-time console's loop waits for and when it wakes: from the wait's own end, the
// key source's and the output's deadlines, the answer the output awaits and its pending bytes.

#include "console/wait_plan.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace zem {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using Kind = WaitGoal::Kind;

constexpr int SignalFd = 3;
constexpr int KeyFd = 4;
constexpr int OutputFd = 5;
constexpr nanoseconds Now = milliseconds(1000);

struct FakeKeys final : KeySource {
    int descriptor(bool keyWanted) const override { return readsOnlyWhenWanted && !keyWanted ? -1 : KeyFd; }
    void read(Nanoseconds, KeyboardQueue&) override {}
    void giveDueKeys(Nanoseconds, bool, KeyboardQueue&) override {}
    std::optional<Nanoseconds> deadline() const override { return due; }

    bool readsOnlyWhenWanted = false;
    std::optional<nanoseconds> due;
};

struct FakeOutput final : OutputSink {
    void deliver(std::span<const std::uint8_t>) override {}
    int descriptor() const override { return pending ? OutputFd : -1; }
    void writeReady() override {}
    std::optional<Nanoseconds> deadline() const override { return due; }
    std::optional<Nanoseconds> answerAwaitedUntil() const override { return answerBy; }

    bool pending = false;
    std::optional<nanoseconds> due;
    std::optional<nanoseconds> answerBy;
};

std::optional<nanoseconds> at(int ms) { return milliseconds(ms); }

struct WakeCase {
    const char* name;
    WaitGoal goal;
    std::optional<nanoseconds> keysDue;
    std::optional<nanoseconds> outputDue;
    std::optional<nanoseconds> answerBy;
    bool outputPending;
    std::optional<nanoseconds> wake;

    friend void PrintTo(const WakeCase& c, std::ostream* out) { *out << c.name; }
};

class WakeTimeTest : public ::testing::TestWithParam<WakeCase> {};

TEST_P(WakeTimeTest, TheEarliestTimeThatMatters) {
    const WakeCase& c = GetParam();
    FakeKeys keys;
    keys.due = c.keysDue;
    FakeOutput output;
    output.due = c.outputDue;
    output.answerBy = c.answerBy;
    output.pending = c.outputPending;
    EXPECT_EQ(planWait(c.goal, Now, SignalFd, keys, c.goal.kind == Kind::key, output).wake, c.wake);
}

INSTANTIATE_TEST_SUITE_P(
    Goals, WakeTimeTest,
    ::testing::Values(
        WakeCase{"ADelayAloneWakesAtItsEnd", {Kind::deadline, milliseconds(1010)}, {}, {}, {}, false, at(1010)},
        WakeCase{"AnEscapeSettlingFirst", {Kind::deadline, milliseconds(1010)}, at(1004), {}, {}, false, at(1004)},
        WakeCase{"AHeldPaletteFirst", {Kind::deadline, milliseconds(1010)}, at(1008), at(1006), {}, false, at(1006)},
        WakeCase{"TheDelayFirst", {Kind::deadline, milliseconds(1010)}, at(1030), at(1020), {}, false, at(1010)},
        // Its end come, a delay waits only for its output to go out, not at once again and again.
        WakeCase{"ADelayOverButForItsOutput", {Kind::deadline, milliseconds(990)}, {}, {}, {}, true, std::nullopt},
        WakeCase{"ADelayOverButForItsOutputAndAPalette",
                 {Kind::deadline, milliseconds(990)},
                 {},
                 at(1012),
                 {},
                 true,
                 at(1012)},
        // A key has no time of its own: only what the keys and the output have due.
        WakeCase{"AKeyWithNothingDue", {Kind::key}, {}, {}, {}, false, std::nullopt},
        WakeCase{"AKeyAndAnEscapeSettling", {Kind::key}, at(1050), at(1100), {}, false, at(1050)},
        WakeCase{"AKeyAndTheTerminalsAnswerDeadline", {Kind::key}, {}, at(1300), {}, false, at(1300)},
        // Letting go, nothing is due but the answer: a held palette or Escape is of no use now.
        WakeCase{"TheAnswerAwaited", {Kind::answer}, at(1010), at(1005), at(1300), false, at(1300)},
        WakeCase{"TheAnswersTimeUpButForOutput", {Kind::answer}, {}, {}, at(900), true, std::nullopt},
        WakeCase{"DrainingOutput", {Kind::drained}, at(1010), at(1005), {}, true, std::nullopt}),
    [](const ::testing::TestParamInfo<WakeCase>& c) { return std::string(c.param.name); });

TEST(WaitPlanTest, TheRunsOwnWaitsHearSignalsAndLettingGoDoesNot) {
    FakeKeys keys;
    FakeOutput output;
    for (const Kind kind : {Kind::deadline, Kind::key}) {
        EXPECT_EQ(planWait({kind, Now}, Now, SignalFd, keys, false, output).descriptors[WaitPlan::SignalSlot].fd,
                  SignalFd);
    }
    for (const Kind kind : {Kind::answer, Kind::drained}) {
        EXPECT_EQ(planWait({kind}, Now, SignalFd, keys, false, output).descriptors[WaitPlan::SignalSlot].fd, -1);
    }
}

TEST(WaitPlanTest, KeysAreReadAsTheSourceWantsAndOutputWrittenOnlyWhilePending) {
    FakeKeys keys;
    keys.readsOnlyWhenWanted = true;
    FakeOutput output;
    const WaitPlan idle = planWait({Kind::key}, Now, SignalFd, keys, false, output);
    EXPECT_EQ(idle.descriptors[WaitPlan::KeySlot].fd, -1);
    EXPECT_EQ(idle.descriptors[WaitPlan::OutputSlot].fd, -1);

    output.pending = true;
    const WaitPlan busy = planWait({Kind::key}, Now, SignalFd, keys, true, output);
    EXPECT_EQ(busy.descriptors[WaitPlan::KeySlot].fd, KeyFd);
    EXPECT_EQ(busy.descriptors[WaitPlan::KeySlot].events, POLLIN);
    EXPECT_EQ(busy.descriptors[WaitPlan::OutputSlot].fd, OutputFd);
    EXPECT_EQ(busy.descriptors[WaitPlan::OutputSlot].events, POLLOUT);
}

struct ReachedCase {
    const char* name;
    WaitGoal goal;
    bool keyboardEmpty;
    std::optional<nanoseconds> answerBy;
    bool reached;

    friend void PrintTo(const ReachedCase& c, std::ostream* out) { *out << c.name; }
};

class GoalReachedTest : public ::testing::TestWithParam<ReachedCase> {};

TEST_P(GoalReachedTest, WithNothingPending) {
    const ReachedCase& c = GetParam();
    FakeOutput output;
    output.answerBy = c.answerBy;
    EXPECT_EQ(goalReached(c.goal, Now, c.keyboardEmpty, output), c.reached);
    output.pending = true;
    EXPECT_FALSE(goalReached(c.goal, Now, c.keyboardEmpty, output)) << "what the run wrote is out before it goes on";
}

INSTANTIATE_TEST_SUITE_P(
    Goals, GoalReachedTest,
    ::testing::Values(ReachedCase{"ADelayBeforeItsEnd", {Kind::deadline, Now + nanoseconds(1)}, true, {}, false},
                      ReachedCase{"ADelayAtItsEnd", {Kind::deadline, Now}, true, {}, true},
                      ReachedCase{"AKeyNotYetTyped", {Kind::key}, true, {}, false},
                      ReachedCase{"AKeyInTheKeyboard", {Kind::key}, false, {}, true},
                      ReachedCase{"AnAnswerThatMayStillCome", {Kind::answer}, true, Now + nanoseconds(1), false},
                      ReachedCase{"AnAnswerWhoseTimeIsUp", {Kind::answer}, true, Now, true},
                      ReachedCase{"NoAnswerAwaited", {Kind::answer}, true, {}, true},
                      ReachedCase{"Drained", {Kind::drained}, true, {}, true}),
    [](const ::testing::TestParamInfo<ReachedCase>& c) { return std::string(c.param.name); });

struct TimeoutCase {
    const char* name;
    std::optional<nanoseconds> wake;
    std::optional<timespec> timeout;

    friend void PrintTo(const TimeoutCase& c, std::ostream* out) { *out << c.name; }
};

class PollTimeoutTest : public ::testing::TestWithParam<TimeoutCase> {};

TEST_P(PollTimeoutTest, FromNow) {
    const std::optional<timespec> timeout = timeoutUntil(GetParam().wake, Now);
    ASSERT_EQ(timeout.has_value(), GetParam().timeout.has_value());
    if (!timeout) return;
    EXPECT_EQ(timeout->tv_sec, GetParam().timeout->tv_sec);
    EXPECT_EQ(timeout->tv_nsec, GetParam().timeout->tv_nsec);
}

INSTANTIATE_TEST_SUITE_P(Wakes, PollTimeoutTest,
                         ::testing::Values(TimeoutCase{"NoneSleepsUntilSomethingIsReady", std::nullopt, std::nullopt},
                                           TimeoutCase{"APastTimeDoesNotSleep", Now - milliseconds(5), timespec{0, 0}},
                                           TimeoutCase{"NowDoesNotSleep", Now, timespec{0, 0}},
                                           TimeoutCase{"SecondsAndNanoseconds", Now + nanoseconds(2'000'000'123),
                                                       timespec{2, 123}}),
                         [](const ::testing::TestParamInfo<TimeoutCase>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace zem
