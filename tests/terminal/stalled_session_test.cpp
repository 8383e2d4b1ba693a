// A terminal that stops reading (a stalled link, a paused emulator), on a clock of the test's
// own: the run keeps its schedule, what waits for the terminal is one frame and never a growing
// backlog, the terminal once it reads again is brought to the machine's latest state, a signal
// still ends the run, and letting go waits no longer than its time. A terminal that takes its
// output a little at a time is never sent a frame cut inside a sequence or a character.

#include <fcntl.h>
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "console/real_time_console.h"
#include "console/run_interrupted.h"
#include "console/verbatim_keys.h"
#include "generator/generate_application.h"
#include "machine/vga_dac.h"
#include "support/interrupted_runs.h"
#include "support/temp_directory.h"
#include "support/test_pipe.h"
#include "support/virtual_waiter.h"
#include "terminal/session.h"

namespace zem {
namespace {

using std::chrono::milliseconds;
using test_support::TestPipe;
using test_support::VirtualWaiter;

// White (text colour 15, DAC register 63) at a level of grey.
void setWhiteTo(RealTimeConsole& console, int level) {
    console.portOut(DacWriteIndexPort, 63);
    for (int channel = 0; channel < 3; ++channel) console.portOut(DacDataPort, static_cast<std::uint8_t>(level));
}

std::size_t countOf(const std::string& text, std::string_view part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// The Linux console by its name: palette mode, no question to wait for, keys from a pipe.
class StalledTerminalTest : public ::testing::Test {
protected:
    StalledTerminalTest()
        : session({.outputFd = terminal.writeEnd(),
                   .keyboardFd = -1,
                   .chosenEncoding = TextEncoding::utf8,
                   .localeEncoding = TextEncoding::utf8,
                   .environment = {.term = "linux"}},
                  signals),
          keys(keyPipe.readEnd()),
          console(keys, session.screen(), signals, waiter) {}

    // The terminal's buffer full: it takes nothing more until it reads.
    void stall() {
        while (terminal.write(std::string(4096, 'x'))) {
        }
    }

    SignalInbox signals;
    TestPipe terminal;
    TestPipe keyPipe;
    VirtualWaiter waiter;
    TerminalSession session;
    VerbatimKeys keys;
    RealTimeConsole console;
};

TEST_F(StalledTerminalTest, TheRunKeepsItsScheduleAndTheTerminalGetsOnlyTheLatestStateOnceItReads) {
    console.writeText("the first frame");
    console.delayMs(1);
    stall();
    // A fade of 200 steps that the terminal takes none of.
    for (int step = 0; step < 200; ++step) {
        setWhiteTo(console, step % 64);
        console.delayMs(1);
    }
    console.moveCursor(1, 1);
    EXPECT_EQ(waiter.now(), milliseconds(201)) << "the waits ended on time";

    terminal.readAvailable();  // the terminal reads again
    console.delayMs(1);
    const std::string caughtUp = terminal.readAvailable();
    // 199 % 64 = 7: 07h in six bits is 1Ch in eight. The fade's end went before the change that
    // followed it, and the change after it.
    const std::size_t lastColours = caughtUp.rfind("\x1B]Pf");
    ASSERT_NE(lastColours, std::string::npos);
    EXPECT_EQ(caughtUp.substr(lastColours, 10), "\x1B]Pf1c1c1c") << "the fade's end state, and no later colours";
    EXPECT_TRUE(caughtUp.ends_with("\x1B[1;1H")) << "then the cursor's move";
    // The frame the terminal stopped in the middle of, kept whole, then the latest: not one a step.
    EXPECT_LE(countOf(caughtUp, "\x1B]Pf"), 2u);
    console.finish();
}

TEST_F(StalledTerminalTest, ASignalEndsTheRunAndLettingGoWaitsNoLongerThanItsTime) {
    console.delayMs(1);
    stall();
    setWhiteTo(console, 10);
    console.delayMs(1);
    std::raise(SIGTERM);
    try {
        console.delayMs(1);
        FAIL() << "the run went on";
    } catch (const RunInterrupted& interrupted) {
        EXPECT_EQ(interrupted.signal, SIGTERM);
    }
    const auto ended = waiter.now();
    console.finish();
    EXPECT_LE(waiter.now() - ended, RealTimeConsole::LetGoTime);
    terminal.readAvailable();
    EXPECT_EQ(terminal.readAvailable(), "") << "a terminal that took nothing is left as it is";
}

TEST_F(StalledTerminalTest, ATerminalThatReadsDuringTheLetGoIsPutBack) {
    console.delayMs(1);
    stall();
    setWhiteTo(console, 10);
    console.delayMs(1);
    std::string received;
    waiter.beforePoll = [&](auto) { received += terminal.readAvailable(); };
    console.finish();
    received += terminal.readAvailable();
    EXPECT_TRUE(received.ends_with("\x1B]R\x1B[0m\x1B[1;1H\x1B[J\x1B[0 q\x1B[?25h"))
        << "the palette, colours and cursor";
}

// Whether a stream of terminal output holds only whole sequences and whole UTF-8 characters:
// ESC introduces CSI, OSC or the Linux console's palette set, none of which holds another ESC
// (but ST) or ends early.
bool onlyWholeSequences(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == 0x1B) {
            if (i + 1 >= bytes.size()) return false;
            const char kind = bytes[i + 1];
            std::size_t j = i + 2;
            if (kind == '[') {
                while (j < bytes.size() && static_cast<unsigned char>(bytes[j]) >= 0x20 &&
                       static_cast<unsigned char>(bytes[j]) < 0x40)
                    ++j;
                if (j >= bytes.size() || static_cast<unsigned char>(bytes[j]) < 0x40) return false;
                i = j + 1;
            } else if (kind == ']' && j < bytes.size() && bytes[j] == 'P') {
                if (j + 8 > bytes.size()) return false;
                for (std::size_t k = j + 1; k < j + 8; ++k) {
                    if (!std::isxdigit(static_cast<unsigned char>(bytes[k]))) return false;
                }
                i = j + 8;
            } else if (kind == ']' && j < bytes.size() && bytes[j] == 'R') {
                i = j + 1;
            } else {
                return false;
            }
            continue;
        }
        const int continuations = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : byte >= 0x80 ? -1 : 0;
        if (continuations < 0) return false;
        for (int k = 1; k <= continuations; ++k) {
            if (i + k >= bytes.size() || (static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
        }
        i += 1 + static_cast<std::size_t>(continuations);
    }
    return true;
}

TEST(SlowTerminalTest, AWholeRunTakenAFewBytesAtATimeIsNeverCutInsideASequence) {
    SignalInbox signals;
    TestPipe terminal;
    // A terminal buffer of one page, read 700 bytes at a time whenever the run sleeps.
    ASSERT_GE(::fcntl(terminal.writeEnd(), F_SETPIPE_SZ, 4096), 0);
    TestPipe keyPipe;
    ASSERT_TRUE(keyPipe.write(test_support::typedAheadKeys('x')));
    keyPipe.closeWriteEnd();
    VirtualWaiter waiter;
    std::string received;
    waiter.beforePoll = [&](auto) {
        char buffer[700];
        const ssize_t n = ::read(terminal.readEnd(), buffer, sizeof buffer);
        if (n > 0) received.append(buffer, static_cast<std::size_t>(n));
    };
    TerminalSession session({.outputFd = terminal.writeEnd(),
                             .keyboardFd = -1,
                             .chosenEncoding = TextEncoding::utf8,
                             .localeEncoding = TextEncoding::utf8,
                             .environment = {.term = "linux"}},
                            signals);
    VerbatimKeys keys(keyPipe.readEnd());
    test_support::TempDirectory directory;
    {
        RealTimeConsole console(keys, session.screen(), signals, waiter);
        GeneratorRun run{console};
        run.file.setDirectory(directory.fd());
        generateApplication(run);
        console.finish();
    }
    received += terminal.readAvailable();
    EXPECT_TRUE(onlyWholeSequences(received));
    EXPECT_TRUE(received.ends_with("\x1B[0 q\x1B[?25h")) << "put back at the end";
    EXPECT_LE(waiter.now(), milliseconds(14'568) + RealTimeConsole::LetGoTime) << "the run kept its schedule";
}

}  // namespace
}  // namespace zem
