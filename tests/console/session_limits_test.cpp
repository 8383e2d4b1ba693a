// A served session's time bounds, on a clock of the test's own: the idle limit counts from the
// moment the run waits for a key with none typed, the session's from the console's start; the
// nearer one ends the run, at its moment and not before.

#include "console/session_limits.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "console/real_time_console.h"
#include "console/verbatim_keys.h"
#include "console/verbatim_output.h"
#include "support/case_names.h"
#include "support/console_on_pipes.h"
#include "support/test_pipe.h"
#include "support/virtual_waiter.h"

namespace zem {
namespace {

using std::chrono::seconds;
using test_support::TestPipe;
using Limit = SessionLimitReached::Limit;

struct LimitCase {
    const char* what;
    SessionLimits limits;
    seconds delayBefore;  // an animation the run shows before it reads keys
    std::string typed;    // there at once; each is read, and then one more key is wanted
    Limit ends;
    seconds endsAt;
};

class SessionLimitTest : public ::testing::TestWithParam<LimitCase>, protected test_support::ConsoleOnPipes {};

TEST_P(SessionLimitTest, EndsTheRunAtItsMoment) {
    const LimitCase& c = GetParam();
    console.limitSession(c.limits);
    ASSERT_TRUE(keyPipe.write(c.typed));
    console.delayMs(static_cast<int>(std::chrono::milliseconds(c.delayBefore).count()));
    std::string read;
    std::optional<Limit> ended;
    try {
        for (std::size_t key = 0; key <= c.typed.size(); ++key) read += static_cast<char>(console.readKey());
    } catch (const SessionLimitReached& reached) {
        ended = reached.limit;
    }
    EXPECT_EQ(read, c.typed) << "every key typed is read before the limit";
    ASSERT_TRUE(ended) << "the run went on";
    EXPECT_EQ(*ended, c.ends);
    EXPECT_EQ(waiter.now(), c.endsAt);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SessionLimitTest,
    ::testing::Values(
        LimitCase{"no key for the idle time", {.idle = seconds(10)}, seconds(0), "", Limit::idle, seconds(10)},
        LimitCase{"idle from the key wait, not the animation before it",
                  {.idle = seconds(10)},
                  seconds(20),
                  "",
                  Limit::idle,
                  seconds(30)},
        LimitCase{"keys typed are taken first", {.idle = seconds(10)}, seconds(0), "ab", Limit::idle, seconds(10)},
        LimitCase{"the session's time during an animation",
                  {.session = seconds(5)},
                  seconds(20),
                  "",
                  Limit::session,
                  seconds(5)},
        LimitCase{"the session's time while a key is awaited",
                  {.idle = seconds(10), .session = seconds(4)},
                  seconds(0),
                  "",
                  Limit::session,
                  seconds(4)},
        LimitCase{"the idle time before the session's",
                  {.idle = seconds(3), .session = seconds(4)},
                  seconds(0),
                  "k",
                  Limit::idle,
                  seconds(3)}),
    test_support::NamedAfter<&LimitCase::what>{});

TEST(SessionLimitAfterTheLastKey, NoLongerEndsTheRun) {
    TestPipe keyPipe;
    TestPipe outputPipe;
    SignalInbox signals;
    test_support::VirtualWaiter waiter;
    VerbatimKeys keys(keyPipe.readEnd());
    VerbatimOutput output(outputPipe.writeEnd());
    RealTimeConsole console(keys, output, signals, waiter);
    console.limitSession({.idle = seconds(1), .session = seconds(5)});
    console.releaseKeyboard();
    console.delayMs(20000);
    EXPECT_NO_THROW(console.writeText("APPLICATION COMPLETE"));
    EXPECT_EQ(waiter.now(), seconds(20));
}

}  // namespace
}  // namespace zem
