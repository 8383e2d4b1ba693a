// A terminal on a pseudo-terminal that reads its output at 9600 bit/s and answers like xterm,
// on a clock of the test's own: a fade sent faster than the line carries it, then the end.
// The terminal must be left whole (every sequence ended, its palette and cursor put back), no
// answer of its left for the shell, and what waits in the pseudo-terminal at the end must be the
// last screen and the leave sequence, not its whole buffer of frames.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "console/real_time_console.h"
#include "machine/vga_dac.h"
#include "support/virtual_waiter.h"
#include "terminal/session.h"
#include "testbed/output_scanner.h"
#include "testbed/pseudo_terminal.h"
#include "testbed/screen_model.h"
#include "testbed/terminal_answerer.h"
#include "testbed/terminal_io.h"

namespace zem {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using test_support::VirtualWaiter;

constexpr long LineBytesPerSecond = 9600 / 8;

// The terminal's side: reads what the line has carried by the clock's time, answers the queries
// in it, and keeps a model of its screen.
class NineSixHundredTerminal final : public testbed::ScannerSink {
public:
    NineSixHundredTerminal(int master, int slave)
        : master_(master), slave_(slave), answerer_(testbed::Xterm), model_(80, 25), scanner_(*this) {
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    }

    void readBy(nanoseconds now) {
        const long allowed = static_cast<long>(now.count() * LineBytesPerSecond / 1'000'000'000) - taken_;
        if (allowed <= 0) return;
        std::string chunk(static_cast<std::size_t>(allowed), '\0');
        const ssize_t got = ::read(master_, chunk.data(), chunk.size());
        if (got <= 0) return;
        taken_ += got;
        chunk.resize(static_cast<std::size_t>(got));
        received += chunk;
        scanner_.scan(chunk);
    }
    // After the end: what the line still carries, however long it takes.
    void readTheRest() {
        std::string rest;
        testbed::readWhatIsWaiting(master_, rest);
        received += rest;
        scanner_.scan(rest);
    }

    void text(std::uint8_t byte) override {
        answerer_.text(byte);
        model_.text(byte);
    }
    void control(std::uint8_t byte) override { model_.control(byte); }
    void sequence(const testbed::EscapeSequence& sequence) override {
        model_.sequence(sequence);
        if (const std::optional<std::string> answer = answerer_.answer(sequence)) {
            testbed::writeAll(master_, *answer);
            // The pseudo-terminal hands it on a moment later; on the test's clock it is there at
            // once, before the run next looks.
            pollfd arrived{slave_, POLLIN, 0};
            ::poll(&arrived, 1, 1000);
        }
        if (sequence.kind == testbed::SequenceKind::controlSequence && sequence.body == "?25h") cursorShown = true;
        if (sequence.kind == testbed::SequenceKind::controlSequence && sequence.body == "?25l") cursorShown = false;
    }

    bool insideASequence() const { return scanner_.state() != testbed::OutputScanner::State::ground; }
    bool paletteAsItStarted() const {
        for (int entry = 0; entry < 16; ++entry) {
            if (model_.paletteEntry(entry) != testbed::xtermDefaultColour(entry)) return false;
        }
        return true;
    }
    long taken() const { return taken_; }

    std::string received;
    bool cursorShown = true;

private:
    int master_;
    int slave_;
    testbed::TerminalAnswerer answerer_;
    testbed::ScreenModel model_;
    testbed::OutputScanner scanner_;
    long taken_ = 0;
};

void setColourTo(RealTimeConsole& console, int dacRegister, int level) {
    console.portOut(DacWriteIndexPort, static_cast<std::uint8_t>(dacRegister));
    for (int channel = 0; channel < 3; ++channel) console.portOut(DacDataPort, static_cast<std::uint8_t>(level));
}

TEST(SlowTerminalEndTest, ATerminalAt9600BitsASecondIsLeftWholeAtTheEnd) {
    std::optional<testbed::PseudoTerminal> pty = testbed::PseudoTerminal::open(80, 25);
    ASSERT_TRUE(pty);
    NineSixHundredTerminal terminal(pty->master(), pty->slave());
    VirtualWaiter waiter;
    waiter.beforePoll = [&](nanoseconds now) { terminal.readBy(now); };
    SignalInbox signals;
    TerminalSession session({.outputFd = pty->slave(),
                             .keyboardFd = pty->slave(),
                             .chosenEncoding = TextEncoding::utf8,
                             .localeEncoding = TextEncoding::utf8,
                             .environment = {.term = "xterm-256color"}},
                            signals);
    {
        RealTimeConsole console(session.keys(), session.screen(), signals, waiter);
        console.writeText("a slow line");
        // Eight seconds of fading, at many times what the line carries.
        for (int step = 0; step < 8000; ++step) {
            for (int colour = 1; colour < 16; ++colour) setColourTo(console, colour, (step + colour) % 64);
            console.delayMs(1);
        }
        console.moveCursor(1, 2);
        // Drawn by the last frame alone, which the end sends.
        console.writeText("the end");
        console.finish();
    }
    const long takenByTheEnd = terminal.taken();
    terminal.readTheRest();
    const long leftInTheLine = static_cast<long>(terminal.received.size()) - takenByTheEnd;

    EXPECT_FALSE(terminal.insideASequence()) << "the stream ends between two sequences";
    EXPECT_TRUE(terminal.paletteAsItStarted()) << "the palette put back";
    EXPECT_TRUE(terminal.cursorShown);
    EXPECT_TRUE(terminal.received.ends_with("\x1B[?25h")) << "the leave sequence, last";
    // Every answer the terminal gave was read: none is left for the shell.
    std::string leftForTheShell;
    ::fcntl(pty->slave(), F_SETFL, ::fcntl(pty->slave(), F_GETFL) | O_NONBLOCK);
    // Read as it comes, not a line at a time as the line settings put back would have it.
    termios raw{};
    ASSERT_EQ(::tcgetattr(pty->slave(), &raw), 0);
    ::cfmakeraw(&raw);
    ASSERT_EQ(::tcsetattr(pty->slave(), TCSANOW, &raw), 0);
    // The pseudo-terminal hands what the terminal sends on a moment later.
    testbed::readUntilQuiet(pty->slave(), leftForTheShell, {.firstWait = milliseconds(300), .quiet = milliseconds(50)});
    EXPECT_EQ(leftForTheShell, "");
    // What the line still carried after the end: the last screen and the leave sequence (which
    // redraws xterm's screen in direct colour), a few seconds of the line, not the 20 KB (17 s)
    // a pseudo-terminal holds.
    EXPECT_LE(leftInTheLine, 3 * LineBytesPerSecond);
}

}  // namespace
}  // namespace zem
