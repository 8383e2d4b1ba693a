// The terminal as the real-time console's keys and screen, between waits: what reaches the
// terminal before the screen changes, while the terminal is being asked what it can do, when
// it goes away, and when the run lets go of it. (A terminal that reads slowly or not at all:
// stalled_terminal_test.cpp.)

#include "terminal/terminal_screen.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "console/real_time_console.h"
#include "console/run_interrupted.h"
#include "machine/vga_dac.h"
#include "support/test_pipe.h"
#include "terminal/terminal_keys.h"
#include "terminal/terminal_profile.h"

namespace zem {
namespace {

using test_support::TestPipe;

// A terminal made of two pipes: what the program writes, and what the terminal sends it.
class TerminalScreenTest : public ::testing::Test {
protected:
    // The console on that terminal, keys and answers read from it.
    struct TerminalRun {
        TerminalRun(TerminalScreenTest& test, const std::string& term)
            : screen({.outputFd = test.output.writeEnd(),
                      .keyboardFd = test.input.readEnd(),
                      .encoding = TextEncoding::utf8,
                      .environment = {.term = term}},
                     test.signals),
              keys(test.input.readEnd(), TextEncoding::utf8, {}, screen),
              console(keys, screen, test.signals) {}

        TerminalScreen screen;
        TerminalKeys keys;
        RealTimeConsole console;
    };

    // Everything written to the terminal since the last look.
    std::string written() const { return output.readAvailable(); }
    void terminalSends(const std::string& bytes) const { ASSERT_TRUE(input.write(bytes)); }
    bool inputLeftUnread() const { return !input.readAvailable().empty(); }

    SignalInbox signals;
    TestPipe output;
    TestPipe input;
};

TEST_F(TerminalScreenTest, AFadesLastPaletteIsOnTheTerminalBeforeTheNextSceneIsDrawn) {
    // The Linux console by its name: palette mode, with no question to wait for.
    TerminalRun run(*this, "linux");
    RealTimeConsole& console = run.console;
    console.delayMs(1);
    // A fade's steps, far quicker than the terminal is sent palette frames; the last one black.
    for (int level = 40; level >= 0; level -= 8) {
        console.portOut(DacWriteIndexPort, 63);
        for (int channel = 0; channel < 3; ++channel) console.portOut(DacDataPort, static_cast<std::uint8_t>(level));
        if (level > 0) console.delayMs(1);
    }
    console.clearScreen();
    // Entry 15 (white) at black, whether it went out with a wait or before the clear.
    EXPECT_NE(written().find("\x1B]Pf000000"), std::string::npos);
    console.finish();
}

TEST_F(TerminalScreenTest, TheRunGoesOnWhileTheTerminalIsAskedAndDrawsOnceItAnswers) {
    TerminalRun run(*this, "xterm-256color");
    RealTimeConsole& console = run.console;
    EXPECT_EQ(written(), capabilityQuery()) << "the questions, in one write, and nothing else";
    console.delayMs(1);
    EXPECT_EQ(written(), "") << "nothing is drawn before the terminal has answered";
    terminalSends("\x1B]4;0;rgb:0000/0000/0000\x1B\\\x1B[?64;1;2;6;9;15;16;17;18;21;22;28c");
    console.delayMs(1);
    const std::string drawn = written();
    EXPECT_TRUE(drawn.starts_with("\x1B[0m\x1B[H\x1B[2J")) << "the screen, cleared and drawn";
    EXPECT_NE(drawn.find("\x1B]4;0;#000000;"), std::string::npos) << "in palette mode";
    EXPECT_TRUE(console.machine().keyboard().empty()) << "the answers are no keys";
    console.finish();
}

TEST_F(TerminalScreenTest, ARunEndedAtOnceStillTakesInTheTerminalsAnswer) {
    {
        TerminalRun run(*this, "xterm-256color");
        terminalSends("\x1B]4;0;rgb:0000/0000/0000\x1B\\\x1B[?1;2c");
        run.console.finish();
    }
    EXPECT_FALSE(inputLeftUnread()) << "left unread, the answer would reach the shell as typed text";
}

TEST_F(TerminalScreenTest, TheTerminalGoingAwayEndsTheRunAsAHangUp) {
    TerminalRun run(*this, "linux");
    input.closeWriteEnd();
    try {
        // Seen as the run next sleeps: here, as the clock catches up with the wait before a change.
        run.console.delayMs(1);
        run.console.moveCursor(1, 1);
        FAIL() << "the run went on without its terminal";
    } catch (const RunInterrupted& interrupted) {
        EXPECT_EQ(interrupted.signal, SIGHUP);
    }
    run.console.finish();
}

}  // namespace
}  // namespace zem
