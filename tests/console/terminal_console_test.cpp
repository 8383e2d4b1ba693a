// The terminal console between waits: what reaches the terminal before the screen changes,
// while the terminal is being asked what it can do, and when the run lets go of it.

#include "console/terminal_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "machine/vga_dac.h"
#include "terminal/terminal_profile.h"

namespace zem {
namespace {

// A terminal made of two pipes: what the program writes, and what the terminal sends it.
class TerminalConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::pipe2(output_, O_NONBLOCK), 0);
        ASSERT_EQ(::pipe2(input_, O_NONBLOCK), 0);
    }
    void TearDown() override {
        for (const int fd : {output_[0], output_[1], input_[0], input_[1]}) ::close(fd);
    }

    // keysFromTerminal: the terminal is asked what it can do and its answers are read.
    TerminalSetup setup(const std::string& term, bool keysFromTerminal) const {
        return {.inputFd = input_[0],
                .outputFd = output_[1],
                .keysFromTerminal = keysFromTerminal,
                .utf8 = true,
                .environment = {.term = term}};
    }
    // Everything written to the terminal since the last look.
    std::string written() const {
        std::string text;
        char buffer[65536];
        for (ssize_t n; (n = ::read(output_[0], buffer, sizeof buffer)) > 0;) {
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return text;
    }
    void terminalSends(const std::string& bytes) const {
        ASSERT_EQ(::write(input_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    bool inputLeftUnread() const {
        char byte;
        return ::read(input_[0], &byte, 1) == 1;
    }

    SignalInbox signals;

private:
    int output_[2] = {-1, -1};
    int input_[2] = {-1, -1};
};

TEST_F(TerminalConsoleTest, AFadesLastPaletteIsOnTheTerminalBeforeTheNextSceneIsDrawn) {
    // The Linux console by its name: palette mode, with no question to wait for.
    TerminalConsole console(setup("linux", false), signals);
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
    console.restoreTerminal();
}

TEST_F(TerminalConsoleTest, TheRunGoesOnWhileTheTerminalIsAskedAndDrawsOnceItAnswers) {
    TerminalConsole console(setup("xterm-256color", true), signals);
    EXPECT_EQ(written(), capabilityQuery()) << "the questions, in one write, and nothing else";
    console.delayMs(1);
    EXPECT_EQ(written(), "") << "nothing is drawn before the terminal has answered";
    terminalSends("\x1B]4;0;rgb:0000/0000/0000\x1B\\\x1B[?64;1;2;6;9;15;16;17;18;21;22;28c");
    console.delayMs(1);
    const std::string drawn = written();
    EXPECT_TRUE(drawn.starts_with("\x1B[0m\x1B[H\x1B[2J")) << "the screen, cleared and drawn";
    EXPECT_NE(drawn.find("\x1B]4;0;#000000;"), std::string::npos) << "in palette mode";
    EXPECT_TRUE(console.machine().keyboard().empty()) << "the answers are no keys";
    console.restoreTerminal();
}

TEST_F(TerminalConsoleTest, ARunEndedAtOnceStillTakesInTheTerminalsAnswer) {
    {
        TerminalConsole console(setup("xterm-256color", true), signals);
        terminalSends("\x1B]4;0;rgb:0000/0000/0000\x1B\\\x1B[?1;2c");
        console.restoreTerminal();
    }
    EXPECT_FALSE(inputLeftUnread()) << "left unread, the answer would reach the shell as typed text";
}

}  // namespace
}  // namespace zem
