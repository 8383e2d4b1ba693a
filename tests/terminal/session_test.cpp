// The terminal as the real-time console's keys and screen, between waits: what reaches the
// terminal before the screen changes, while the terminal is being asked what it can do, when
// it goes away, and when the run lets go of it. (A terminal that reads slowly or not at all:
// stalled_terminal_test.cpp.)

#include "terminal/session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>

#include "console/real_time_console.h"
#include "console/run_interrupted.h"
#include "host/deadline_clock.h"
#include "machine/vga_dac.h"
#include "support/test_pipe.h"
#include "terminal/inquiry/profile.h"

namespace zem {
namespace {

using test_support::TestPipe;

// A terminal made of two pipes: what the program writes, and what the terminal sends it.
class TerminalSessionTest : public ::testing::Test {
protected:
    // The console on that terminal, keys and answers read from it.
    struct TerminalRun {
        // The encoding `chosen`, the Linux console is asked nothing.
        TerminalRun(TerminalSessionTest& test, const std::string& term,
                    std::optional<TextEncoding> chosen = std::nullopt)
            : terminal({.outputFd = test.output.writeEnd(),
                        .keyboardFd = test.input.readEnd(),
                        .chosenEncoding = chosen,
                        .localeEncoding = TextEncoding::utf8,
                        .environment = {.term = term}},
                       test.signals),
              console(terminal.keys(), terminal.screen(), test.signals) {}

        TerminalSession terminal;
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

TEST_F(TerminalSessionTest, AFadesLastPaletteIsOnTheTerminalBeforeTheNextSceneIsDrawn) {
    // The Linux console by its name: palette mode; its encoding given, no question to wait for.
    TerminalRun run(*this, "linux", TextEncoding::utf8);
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

TEST_F(TerminalSessionTest, TheRunGoesOnWhileTheTerminalIsAskedAndDrawsOnceItAnswers) {
    const auto asked = std::chrono::steady_clock::now();
    TerminalRun run(*this, "xterm-256color");
    RealTimeConsole& console = run.console;
    EXPECT_EQ(written(), TerminalInquiry().ask({}, {})) << "the questions, in one write, and nothing else";
    console.delayMs(1);
    // On a machine that held this process back past the answers' deadline, the screen is rightly
    // drawn without them: only a prompt run can show that it waits.
    if (std::chrono::steady_clock::now() - asked < TerminalSession::AnswerTimeout) {
        EXPECT_EQ(written(), "") << "nothing is drawn before the terminal has answered";
    }
    terminalSends("\x1B]4;0;rgb:0000/0000/0000\x1B\\\x1B[?64;1;2;6;9;15;16;17;18;21;22;28c");
    // A wait the loop spends reading however far behind its schedule this process was held: a
    // wait already past its end when it begins reads nothing, and one further behind than
    // DeadlineClock::MaxLag starts afresh.
    console.delayMs(
        2 * static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(DeadlineClock::MaxLag).count()));
    const std::string drawn = written();
    EXPECT_TRUE(drawn.starts_with("\x1B[0m\x1B[H\x1B[2J")) << "the screen, cleared and drawn";
    EXPECT_NE(drawn.find("\x1B]4;0;#000000;"), std::string::npos) << "in palette mode";
    EXPECT_TRUE(console.machine().keyboard().empty()) << "the answers are no keys";
    console.finish();
}

TEST_F(TerminalSessionTest, ARunEndedAtOnceStillTakesInTheTerminalsAnswer) {
    {
        TerminalRun run(*this, "xterm-256color");
        terminalSends("\x1B]4;0;rgb:0000/0000/0000\x1B\\\x1B[?1;2c");
        run.console.finish();
    }
    EXPECT_FALSE(inputLeftUnread()) << "left unread, the answer would reach the shell as typed text";
}

TEST_F(TerminalSessionTest, TheTerminalGoingAwayEndsTheRunAsAHangUp) {
    TerminalRun run(*this, "linux", TextEncoding::utf8);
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

// A run of two waits, from its start to its end.
void twoWaits(RealTimeConsole& console) {
    console.writeText("waiting\n");
    console.delayMs(1);
    console.writeText("still waiting\n");
    console.delayMs(1);
    console.finish();
}

TEST_F(TerminalSessionTest, ATerminalThatTakesItsOutputSlowlyGetsWholeFramesInOrder) {
    std::string atOnce;
    {
        TestPipe freeOutput;
        TerminalSession terminal({.outputFd = freeOutput.writeEnd(),
                                  .keyboardFd = input.readEnd(),
                                  .chosenEncoding = TextEncoding::utf8,
                                  .localeEncoding = TextEncoding::utf8,
                                  .environment = {.term = "linux"}},
                                 signals);
        RealTimeConsole console(terminal.keys(), terminal.screen(), signals);
        twoWaits(console);
        atOnce = freeOutput.readAvailable();
    }
    ASSERT_FALSE(atOnce.empty());

    // The terminal's buffer full before the run starts: the first frame cannot go out at once.
    std::string filler;
    while (output.write(std::string(4096, 'x'))) filler += std::string(4096, 'x');
    std::string received;
    std::thread terminal([this, &received] {
        char buffer[4096];
        for (;;) {
            pollfd ready{output.readEnd(), POLLIN, 0};
            ::poll(&ready, 1, -1);
            const ssize_t n = ::read(output.readEnd(), buffer, sizeof buffer);
            if (n == 0) return;
            if (n > 0) received.append(buffer, static_cast<std::size_t>(n));
        }
    });
    {
        TerminalRun run(*this, "linux", TextEncoding::utf8);
        twoWaits(run.console);
    }
    output.closeWriteEnd();
    terminal.join();
    ASSERT_TRUE(received.starts_with(filler));
    // A frame due while the terminal is behind is left to the next one, so the second wait's may
    // never come; what does come is whole and in order: the first frame, and what puts it back.
    const std::string slowly = received.substr(filler.size());
    const std::string firstFrame = atOnce.substr(0, atOnce.find("still"));
    const std::string puttingBack = atOnce.substr(atOnce.rfind("\x1B]R"));
    EXPECT_TRUE(slowly.starts_with(firstFrame)) << slowly;
    EXPECT_TRUE(slowly.ends_with(puttingBack)) << slowly;
}

}  // namespace
}  // namespace zem
