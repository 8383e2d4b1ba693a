// The real-time console on byte streams, as a run whose standard output is no terminal has it:
// key bytes as they stand and Enter for every read after their end, standard output's bytes
// out before the run waits, signals taken in hand at the next wait or key read; and, on a clock
// of the test's own, waits no one can see passed over, with the clock catching up with the
// schedule before anything else can be seen.

#include "console/real_time_console.h"

#include <gtest/gtest.h>

#include <csignal>
#include <new>
#include <string>
#include <vector>

#include "console/run_interrupted.h"
#include "console/verbatim_keys.h"
#include "console/verbatim_output.h"
#include "support/console_on_pipes.h"
#include "support/test_pipe.h"
#include "support/virtual_waiter.h"

namespace zem {
namespace {

using test_support::TestPipe;

// Drives RealTimeConsole through pipes: a test puts key bytes into one, has the console write,
// wait or read, and looks at what came out of the other. Signals are raised in the test process
// itself and reach the run as RunInterrupted, after which finish still sends pending output. The
// tests on this fixture wait in real time, so they ask for 1 ms; those on AheadOfTheClockTest read
// a virtual clock and can afford a schedule of a whole second.
class RealTimeConsoleTest : public ::testing::Test {
protected:
    RealTimeConsoleTest() : keys(keyPipe.readEnd()), output(outputPipe.writeEnd()), console(keys, output, signals) {}

    // Asking for more keys than were written relies on the write end being closed first, since
    // Enter stands in only after the end of the input.
    std::vector<std::uint8_t> readKeys(int count) {
        std::vector<std::uint8_t> read;
        for (int i = 0; i < count; ++i) read.push_back(console.readKey());
        return read;
    }

    // The order matters: members are built from top to bottom and destroyed in reverse, so the
    // pipes, the inbox, the keys and the output exist before the console that uses them and
    // outlive it.
    TestPipe keyPipe;
    TestPipe outputPipe;
    SignalInbox signals;
    VerbatimKeys keys;
    VerbatimOutput output;
    RealTimeConsole console;
};

TEST_F(RealTimeConsoleTest, KeyBytesAsTheyStandThenEnterForEveryReadAfterTheEnd) {
    // The length is given because the second byte is zero; without it the string would stop after
    // 'a'. Four bytes and seven reads leave three Enters.
    ASSERT_TRUE(keyPipe.write(std::string("a\x00;\x1B", 4)));
    keyPipe.closeWriteEnd();
    EXPECT_EQ(readKeys(7), (std::vector<std::uint8_t>{'a', 0x00, ';', 0x1B, 0x0D, 0x0D, 0x0D}));
}

TEST_F(RealTimeConsoleTest, KeysTypedDuringAWaitAreReadOnlyWhenOneIsWanted) {
    ASSERT_TRUE(keyPipe.write("xy"));
    console.delayMs(1);
    EXPECT_TRUE(console.machine().keyboard().empty()) << "a byte stream is read at a key read, not in a wait";
    EXPECT_EQ(readKeys(2), (std::vector<std::uint8_t>{'x', 'y'}));
}

TEST_F(RealTimeConsoleTest, WhatIsWrittenIsOutBeforeTheRunWaitsOrReadsAKey) {
    console.writeText("one\n");
    EXPECT_EQ(outputPipe.readAvailable(), "") << "standard output's bytes wait for the next wait or key read";
    console.delayMs(1);
    // The line feed written goes out as carriage return and line feed.
    EXPECT_EQ(outputPipe.readAvailable(), "one\r\n");
    console.writeText("two");
    ASSERT_TRUE(keyPipe.write("k"));
    EXPECT_EQ(console.readKey(), 'k');
    EXPECT_EQ(outputPipe.readAvailable(), "two");
}

TEST_F(RealTimeConsoleTest, AReaderThatWentAwayDoesNotStopTheRun) {
    // Writing to a pipe without a reader raises SIGPIPE, which by default ends the process. It is
    // ignored here so the write fails instead, and the earlier handling is restored at the end for
    // the tests that follow.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    outputPipe.closeReadEnd();
    console.writeText("nobody reads this");
    // No key was written, so closing the pipe is what lets the next read return, with Enter.
    keyPipe.closeWriteEnd();
    EXPECT_EQ(console.readKey(), 0x0D);
    console.writeText("nor this");
    console.delayMs(1);
    console.finish();
    std::signal(SIGPIPE, previous);
}

TEST_F(RealTimeConsoleTest, LettingGoSendsWhatIsPendingAndTakesNoSignal) {
    console.writeText("last words");
    // Raised before finish, yet finish neither throws nor drops the text.
    std::raise(SIGTERM);
    console.finish();
    EXPECT_EQ(outputPipe.readAvailable(), "last words");
}

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test beside the fixture's own.
class RealTimeConsoleSignalTest : public RealTimeConsoleTest, public ::testing::WithParamInterface<int> {};

TEST_P(RealTimeConsoleSignalTest, EndsTheRunAtTheNextKeyRead) {
    std::raise(GetParam());
    try {
        console.readKey();
        FAIL() << "the run went on";
    } catch (const RunInterrupted& interrupted) {
        EXPECT_EQ(interrupted.signal, GetParam());
    }
}

TEST_P(RealTimeConsoleSignalTest, EndsTheRunAtTheNextWaitWithItsOutputStillToGo) {
    console.writeText("echo");
    std::raise(GetParam());
    try {
        console.delayMs(1);
        FAIL() << "the run went on";
    } catch (const RunInterrupted& interrupted) {
        EXPECT_EQ(interrupted.signal, GetParam());
    }
    // The pipe is read only after finish, so the test asks that the interrupted wait did not lose
    // the text, not which call sent it.
    console.finish();
    EXPECT_EQ(outputPipe.readAvailable(), "echo");
}

INSTANTIATE_TEST_SUITE_P(Signals, RealTimeConsoleSignalTest, ::testing::ValuesIn(EndingSignals),
                         [](const ::testing::TestParamInfo<int>& signal) {
                             // Gives names such as TERM, without characters gtest refuses. It
                             // returns null for an unknown signal number, from which a std::string
                             // cannot be built.
                             return std::string(sigabbrev_np(signal.param));
                         });

// An output that has no memory left for its last screen.
struct OutOfMemoryAtTheEnd final : OutputSink {
    void deliver(std::span<const std::uint8_t>) override {}
    OutputWaits waits() const override { return {}; }
    void writeReady() override {}
    // Stands for an allocation that fails while the last screen is being made; finish must catch
    // it and still go on to letGo.
    void leave(const TextMachine&, Nanoseconds) override { throw std::bad_alloc(); }
    void letGo() override { letGoCalled = true; }

    bool letGoCalled = false;
};

TEST(RealTimeConsoleEndTest, WithNoMemoryLeftForTheLastScreenTheDeviceIsStillPutBack) {
    TestPipe keyPipe;
    SignalInbox signals;
    VerbatimKeys keys(keyPipe.readEnd());
    OutOfMemoryAtTheEnd output;
    RealTimeConsole console(keys, output, signals);
    EXPECT_NO_THROW(console.finish());
    EXPECT_TRUE(output.letGoCalled);
}

class AheadOfTheClockTest : public ::testing::Test, protected test_support::ConsoleOnPipes {
protected:
    // A fade's worth of steps with nothing written: nothing to be seen until it ends.
    void thousandStepsOfOneMillisecond() {
        // Adds up to 1000 ms of schedule in steps that change nothing.
        for (int step = 0; step < 1000; ++step) console.delayMs(1);
    }
};

TEST_F(AheadOfTheClockTest, WaitsNoOneCanSeeArePassedOverAndTheNextChangeKeepsTheSchedule) {
    thousandStepsOfOneMillisecond();
    EXPECT_EQ(waiter.sleeps(), 0);
    EXPECT_EQ(waiter.now(), std::chrono::milliseconds(0));
    console.writeText("after the fade");
    EXPECT_EQ(waiter.now(), std::chrono::milliseconds(1000)) << "written when the schedule says, not before";
    // The thousand skipped waits are made up in a single sleep, at the write.
    EXPECT_EQ(waiter.sleeps(), 1);
    // The text is held until a wait or a key read, so this wait is needed before the pipe is
    // looked at.
    console.delayMs(1);
    EXPECT_EQ(outputPipe.readAvailable(), "after the fade");
}

TEST_F(AheadOfTheClockTest, AKeyIsReadOnlyOnceTheClockHasCaughtUp) {
    ASSERT_TRUE(keyPipe.write("k"));
    thousandStepsOfOneMillisecond();
    EXPECT_EQ(console.readKey(), 'k');
    EXPECT_EQ(waiter.now(), std::chrono::milliseconds(1000));
}

TEST_F(AheadOfTheClockTest, OutputBeforeAWaitGoesOutAtTheWaitsMomentNotBefore) {
    std::vector<std::pair<long, std::string>> received;
    // Runs before each poll and stamps whatever has reached the pipe with the clock's time, so a
    // caption sent too early would show up under an earlier moment.
    waiter.beforePoll = [&](std::chrono::nanoseconds now) {
        if (std::string bytes = outputPipe.readAvailable(); !bytes.empty())
            received.emplace_back(std::chrono::duration_cast<std::chrono::milliseconds>(now).count(), bytes);
    };
    for (const char* caption : {"a", "b", "c"}) {
        console.writeText(caption);
        console.delayMs(40);
    }
    // A change after the last wait makes the clock catch up, giving the hook a chance to collect
    // "c". The captions start 40 ms apart, hence 0, 40 and 80.
    console.moveCursor(1, 1);
    EXPECT_EQ(received, (std::vector<std::pair<long, std::string>>{{0, "a"}, {40, "b"}, {80, "c"}}));
}

TEST_F(AheadOfTheClockTest, ASignalEndsTheRunAtOnceHoweverFarAheadTheRunIs) {
    thousandStepsOfOneMillisecond();
    std::raise(SIGTERM);
    // The write would first have to catch up by 1000 ms. A clock still at 0 afterwards shows that
    // the signal was noticed before that sleep, not after it.
    EXPECT_THROW(console.writeText("after the fade"), RunInterrupted);
    EXPECT_EQ(waiter.now(), std::chrono::milliseconds(0)) << "the schedule's second was not waited out first";
}

}  // namespace
}  // namespace zem
