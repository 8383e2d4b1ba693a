// The real-time console's loop, turn by turn, with time as an argument: when a wait in which
// nothing can be seen is passed over at once, when bytes made for a moment wait for the clock,
// when a frame due within a wait is shown at its own moment, when the run keeps to the clock
// instead, and what each kind of goal sleeps on and until when.

#include "console/wait_plan.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "support/case_names.h"

namespace zem {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using Kind = WaitGoal::Kind;
using Step = LoopStep::Kind;

constexpr int SignalFd = 3;
constexpr int KeyFd = 4;
constexpr int OutputFd = 5;

// What the loop is told by the output, set by each case.
struct FakeOutput {
    bool pending = false;
    bool holdsWaits = false;
    bool followsClock = false;
    std::optional<nanoseconds> due;
    std::optional<nanoseconds> answerBy;

    OutputWaits waits() const {
        return {.descriptor = pending ? OutputFd : -1,
                .pendingHoldsWaits = holdsWaits,
                .due = due,
                .followsTheClock = followsClock,
                .answerAwaitedUntil = answerBy,
                .gone = false};
    }
};

WaitInputs inputsOf(const FakeOutput& output, std::optional<nanoseconds> keysDue = std::nullopt,
                    bool keyInKeyboard = false, int keyFd = KeyFd) {
    return {.signalDescriptor = SignalFd,
            .keys = {.descriptor = keyFd, .due = keysDue},
            .keyboardEmpty = !keyInKeyboard,
            .output = output.waits()};
}

std::optional<nanoseconds> at(int ms) { return milliseconds(ms); }

struct StepCase {
    const char* name;
    WaitGoal goal;
    int nowMs;
    int atMs;          // where a delay's loop stands
    int pendingForMs;  // the moment of the pending bytes
    FakeOutput output;
    std::optional<nanoseconds> keysDue;
    bool keyInKeyboard;
    Step step;
    std::optional<nanoseconds> showAt = std::nullopt;  // show
    std::optional<nanoseconds> wake = std::nullopt;    // sleep
    bool pollsOutput = false;                          // sleep: the output's descriptor is in the plan

    friend void PrintTo(const StepCase& c, std::ostream* out) { *out << c.name; }
};

FakeOutput pendingBytes(bool holdsWaits) {
    FakeOutput output;
    output.pending = true;
    output.holdsWaits = holdsWaits;
    return output;
}

FakeOutput frameDue(int ms, bool followsClock = false) {
    FakeOutput output;
    output.due = milliseconds(ms);
    output.followsClock = followsClock;
    return output;
}

FakeOutput followingTheClock(std::optional<nanoseconds> due = std::nullopt, bool pending = false) {
    FakeOutput output;
    output.followsClock = true;
    output.due = due;
    output.pending = pending;
    return output;
}

FakeOutput awaitingAnswer(int ms, bool pending = false) {
    FakeOutput output;
    output.answerBy = milliseconds(ms);
    output.pending = pending;
    return output;
}

// A delay from 100 to 101 ms, as a fade's step is.
constexpr WaitGoal FadeStep{Kind::delay, milliseconds(100), milliseconds(101)};
// A delay from 100 to 140 ms, as a caption's is.
constexpr WaitGoal CaptionWait{Kind::delay, milliseconds(100), milliseconds(140)};

class NextStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(NextStepTest, Turn) {
    const StepCase& c = GetParam();
    const LoopState state{milliseconds(c.nowMs), milliseconds(c.atMs), milliseconds(c.pendingForMs)};
    const LoopStep step = nextStep(c.goal, state, inputsOf(c.output, c.keysDue, c.keyInKeyboard));
    ASSERT_EQ(step.kind, c.step);
    if (c.step == Step::show) {
        EXPECT_EQ(step.showAt, *c.showAt);
    }
    if (c.step != Step::sleep) return;
    EXPECT_EQ(step.plan.wake, c.wake);
    EXPECT_EQ(step.plan.descriptors[WaitPlan::OutputSlot].fd, c.pollsOutput ? OutputFd : -1);
}

INSTANTIATE_TEST_SUITE_P(
    Turns, NextStepTest,
    ::testing::Values(
        // The run ahead of the clock: nothing can be seen before the step's end, so it is over at once.
        StepCase{"AFadeStepWithNothingToShowIsPassedOver", FadeStep, 40, 100, 100, {}, {}, false, Step::reached},
        StepCase{
            "AFadeStepWithTheNextFrameAfterItsEnd", FadeStep, 40, 100, 100, frameDue(112), {}, false, Step::reached},
        // An Escape settling is for a key read to see, not a delay.
        StepCase{"AnEscapeSettlingIsNoReasonToSleep", FadeStep, 40, 100, 100, {}, at(100), false, Step::reached},
        // What was made at the step's start goes out once the clock is there, not before.
        StepCase{"BytesForAMomentToComeWaitForIt",
                 FadeStep,
                 40,
                 100,
                 100,
                 pendingBytes(false),
                 {},
                 false,
                 Step::sleep,
                 {},
                 at(100),
                 false},
        StepCase{"BytesWhoseMomentHasComeAreWrittenAtOnce",
                 FadeStep,
                 100,
                 100,
                 100,
                 pendingBytes(false),
                 {},
                 false,
                 Step::write},
        // Bytes of a stream whose writes block hold the wait until they are out.
        StepCase{"ABlockingStreamsBytesHoldTheWait",
                 FadeStep,
                 100,
                 100,
                 100,
                 pendingBytes(true),
                 {},
                 false,
                 Step::sleep,
                 {},
                 std::nullopt,
                 true},
        // A frame due within a wait shows the wait's state at the frame's own moment.
        StepCase{
            "AFrameDueWithinACaptionWait", CaptionWait, 40, 100, 100, frameDue(112), {}, false, Step::show, at(112)},
        StepCase{"AFrameDueBeforeTheLoopStandsIsShownWhereItStands",
                 CaptionWait,
                 40,
                 120,
                 120,
                 frameDue(112),
                 {},
                 false,
                 Step::show,
                 at(120)},
        StepCase{"AFrameDueAtTheEndBelongsToTheNextWait",
                 CaptionWait,
                 40,
                 100,
                 100,
                 frameDue(140),
                 {},
                 false,
                 Step::reached},
        // A step that ends a fraction of a millisecond past a frame's slot leaves it to the next.
        StepCase{"AFrameDueInTheMillisecondAStepEndsIn",
                 {Kind::delay, microseconds(99'300), microseconds(100'300)},
                 40,
                 99,
                 99,
                 frameDue(100),
                 {},
                 false,
                 Step::reached},
        StepCase{"AFrameDueAWholeMillisecondBeforeAWaitEnds",
                 {Kind::delay, microseconds(99'300), microseconds(101'300)},
                 40,
                 99,
                 99,
                 frameDue(100),
                 {},
                 false,
                 Step::show,
                 at(100)},
        // Keeping to the clock: every wait is slept through, frames shown where the clock is.
        StepCase{"FollowingTheClockAWaitIsSleptThrough",
                 FadeStep,
                 100,
                 100,
                 100,
                 followingTheClock(),
                 {},
                 false,
                 Step::sleep,
                 {},
                 at(101),
                 false},
        StepCase{"FollowingTheClockAWaitEndsWithTheClock",
                 FadeStep,
                 101,
                 101,
                 100,
                 followingTheClock(),
                 {},
                 false,
                 Step::reached},
        StepCase{"FollowingTheClockADueFrameIsShownWhereTheClockIs",
                 CaptionWait,
                 120,
                 120,
                 100,
                 followingTheClock(at(0)),
                 {},
                 false,
                 Step::show,
                 at(120)},
        StepCase{"FollowingTheClockItWakesForTheNextFrame",
                 CaptionWait,
                 105,
                 105,
                 100,
                 followingTheClock(at(130)),
                 {},
                 false,
                 Step::sleep,
                 {},
                 at(130),
                 false},
        StepCase{"ATerminalBehindIsWrittenAsItTakesMore",
                 CaptionWait,
                 105,
                 105,
                 100,
                 followingTheClock(std::nullopt, true),
                 {},
                 false,
                 Step::sleep,
                 {},
                 at(140),
                 true},
        // Catching up: the clock at the moment the run stands at, nothing else.
        StepCase{"CatchingUpSleepsUntilTheMoment",
                 {Kind::moment, {}, milliseconds(300)},
                 40,
                 0,
                 0,
                 {},
                 {},
                 false,
                 Step::sleep,
                 {},
                 at(300),
                 false},
        StepCase{"CaughtUp", {Kind::moment, {}, milliseconds(300)}, 300, 0, 0, frameDue(200), {}, false, Step::reached},
        // A key: what the keys and the output have due, and the echo out first on a stream.
        StepCase{"AKeyWithNothingDue", {Kind::key}, 100, 0, 100, {}, {}, false, Step::sleep, {}, std::nullopt, false},
        StepCase{"AKeyAndAnEscapeSettling",
                 {Kind::key},
                 100,
                 0,
                 100,
                 frameDue(300),
                 at(150),
                 false,
                 Step::sleep,
                 {},
                 at(150),
                 false},
        StepCase{"AKeyAndAFrameDue", {Kind::key}, 100, 0, 100, frameDue(90), {}, false, Step::show, at(100)},
        StepCase{"AKeyInTheKeyboard", {Kind::key}, 100, 0, 100, {}, {}, true, Step::reached},
        StepCase{"AKeyInTheKeyboardButTheEchoNotOut",
                 {Kind::key},
                 100,
                 0,
                 100,
                 pendingBytes(true),
                 {},
                 true,
                 Step::sleep,
                 {},
                 std::nullopt,
                 true},
        // Letting go: the answer, then what is pending, each no longer than the let-go allows.
        StepCase{"TheAnswerAwaited",
                 {Kind::answer, {}, milliseconds(180)},
                 100,
                 0,
                 0,
                 awaitingAnswer(300),
                 at(110),
                 false,
                 Step::sleep,
                 {},
                 at(180),
                 false},
        StepCase{"TheAnswerAwaitedNoLongerThanItsTime",
                 {Kind::answer, {}, milliseconds(180)},
                 100,
                 0,
                 0,
                 awaitingAnswer(150),
                 {},
                 false,
                 Step::sleep,
                 {},
                 at(150),
                 false},
        // What asks it may still be pending, on a terminal that says it is writable only once
        // its buffer has nearly emptied: offered again soon.
        StepCase{"TheAnswerAwaitedWithBytesPending",
                 {Kind::answer, {}, milliseconds(180)},
                 100,
                 0,
                 0,
                 awaitingAnswer(300, true),
                 {},
                 false,
                 Step::sleep,
                 {},
                 at(110),
                 true},
        StepCase{"TheAnswersTimeUp",
                 {Kind::answer, {}, milliseconds(180)},
                 180,
                 0,
                 0,
                 awaitingAnswer(300),
                 {},
                 false,
                 Step::reached},
        StepCase{"Draining",
                 {Kind::drained, {}, milliseconds(180)},
                 100,
                 0,
                 500,
                 pendingBytes(false),
                 {},
                 false,
                 Step::sleep,
                 {},
                 at(180),
                 true},
        StepCase{"ADeviceThatTookNothingIsLeftAsItIs",
                 {Kind::drained, {}, milliseconds(180)},
                 180,
                 0,
                 0,
                 pendingBytes(true),
                 {},
                 false,
                 Step::reached}),
    [](const ::testing::TestParamInfo<StepCase>& c) { return std::string(c.param.name); });

TEST(WaitPlanTest, TheRunsOwnWaitsHearSignalsAndLettingGoDoesNot) {
    FakeOutput output = followingTheClock();
    const LoopState state{milliseconds(0), milliseconds(0), milliseconds(0)};
    for (const WaitGoal goal : {FadeStep, WaitGoal{Kind::moment, {}, milliseconds(10)}, WaitGoal{Kind::key}}) {
        const LoopStep step = nextStep(goal, state, inputsOf(output));
        ASSERT_EQ(step.kind, Step::sleep);
        EXPECT_EQ(step.plan.descriptors[WaitPlan::SignalSlot].fd, SignalFd);
    }
    output.answerBy = milliseconds(10);
    output.pending = true;
    for (const Kind kind : {Kind::answer, Kind::drained}) {
        const LoopStep step = nextStep({kind, {}, milliseconds(10)}, state, inputsOf(output));
        ASSERT_EQ(step.kind, Step::sleep);
        EXPECT_EQ(step.plan.descriptors[WaitPlan::SignalSlot].fd, -1);
    }
}

TEST(WaitPlanTest, AKeyIsWantedOnlyWhileTheRunWaitsForOneAndTheKeyboardIsEmpty) {
    EXPECT_TRUE(keyWanted({Kind::key}, true));
    EXPECT_FALSE(keyWanted({Kind::key}, false)) << "a key is in the keyboard already";
    for (const WaitGoal goal :
         {FadeStep, WaitGoal{Kind::moment, {}, milliseconds(10)}, WaitGoal{Kind::answer, {}, milliseconds(10)},
          WaitGoal{Kind::drained, {}, milliseconds(10)}}) {
        EXPECT_FALSE(keyWanted(goal, true));
    }
}

TEST(WaitPlanTest, KeysAreReadAsTheSourceWants) {
    FakeOutput output = followingTheClock();
    const LoopState state{milliseconds(0), milliseconds(0), milliseconds(0)};
    const LoopStep notReading = nextStep(FadeStep, state, inputsOf(output, std::nullopt, false, -1));
    EXPECT_EQ(notReading.plan.descriptors[WaitPlan::KeySlot].fd, -1);
    const LoopStep forAKey = nextStep({Kind::key}, state, inputsOf(output));
    EXPECT_EQ(forAKey.plan.descriptors[WaitPlan::KeySlot].fd, KeyFd);
    EXPECT_EQ(forAKey.plan.descriptors[WaitPlan::KeySlot].events, POLLIN);
}

struct StandingCase {
    const char* name;
    bool followsClock;
    int atMs;
    int nowMs;
    int standsMs;

    friend void PrintTo(const StandingCase& c, std::ostream* out) { *out << c.name; }
};

class StandingTest : public ::testing::TestWithParam<StandingCase> {};

TEST_P(StandingTest, WithinACaptionWait) {
    const StandingCase& c = GetParam();
    FakeOutput output;
    output.followsClock = c.followsClock;
    EXPECT_EQ(standingAt(CaptionWait, milliseconds(c.atMs), milliseconds(c.nowMs), output.waits()),
              milliseconds(c.standsMs));
}

INSTANTIATE_TEST_SUITE_P(Moments, StandingTest,
                         ::testing::Values(StandingCase{"AheadOfTheClockItStandsWhereItIs", false, 100, 40, 100},
                                           StandingCase{"KeepingToTheClockItStandsWhereTheClockIs", true, 100, 120,
                                                        120},
                                           StandingCase{"NeverBeforeWhereItStood", true, 112, 105, 112},
                                           StandingCase{"NeverPastTheWaitsEnd", true, 100, 190, 140}),
                         [](const ::testing::TestParamInfo<StandingCase>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace zem

namespace zem {
namespace {

// Letting go, while the output keeps taking its pending bytes: from 100 ms, 5 s at the most,
// and a device that takes nothing for 50 ms is let go.
constexpr WaitGoal LettingGo{Kind::drained, milliseconds(100), milliseconds(5100), milliseconds(50)};

struct DrainCase {
    const char* what;
    int nowMs;
    std::optional<int> tookAtMs;  // when the output last took some of its bytes
    bool pending;
    Step step;
    std::optional<int> wakeMs = std::nullopt;  // sleep
};

const DrainCase DrainCases[] = {
    {"with nothing pending the output is let go at once", 100, std::nullopt, false, Step::reached},
    {"a device that has taken nothing yet is offered its bytes again soon", 120, std::nullopt, true, Step::sleep, 130},
    {"and given no longer than its stall time", 145, std::nullopt, true, Step::sleep, 150},
    {"one that took nothing for that long is let go", 150, std::nullopt, true, Step::reached},
    {"one that keeps taking is waited for past the stall time", 400, 380, true, Step::sleep, 410},
    {"one that stopped taking is let go its stall time after its last take", 430, 380, true, Step::reached},
    {"however long it keeps taking, it is let go at the limit", 5100, 5099, true, Step::reached},
};

class LettingGoTest : public ::testing::TestWithParam<DrainCase> {};

TEST_P(LettingGoTest, WaitsWhileTheOutputKeepsTakingItsBytes) {
    const DrainCase& c = GetParam();
    FakeOutput output;
    output.pending = c.pending;
    std::optional<nanoseconds> tookAt;
    if (c.tookAtMs) tookAt = milliseconds(*c.tookAtMs);
    const LoopState state{milliseconds(c.nowMs), milliseconds(c.nowMs), milliseconds(0), tookAt};
    const LoopStep step = nextStep(LettingGo, state, inputsOf(output));
    ASSERT_EQ(step.kind, c.step);
    if (c.step != Step::sleep) return;
    EXPECT_EQ(step.plan.wake, at(*c.wakeMs));
    EXPECT_EQ(step.plan.descriptors[WaitPlan::OutputSlot].fd, OutputFd) << "and written as soon as it is writable";
}

INSTANTIATE_TEST_SUITE_P(Drains, LettingGoTest, ::testing::ValuesIn(DrainCases),
                         [](const ::testing::TestParamInfo<DrainCase>& c) {
                             return test_support::caseName(c.param.what);
                         });

}  // namespace
}  // namespace zem
