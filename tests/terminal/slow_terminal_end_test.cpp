// A terminal on a pseudo-terminal that reads its output at a line's rate, on a clock of the
// test's own. At 9600 bit/s, answering like xterm: a fade sent faster than the line carries it,
// then the end. The terminal must be left whole (every sequence ended, its palette and cursor put
// back), no answer of its left for the shell, and what waits in the pseudo-terminal at the end
// must be the last screen and the leave sequence, not its whole buffer of frames. At 56 kbit/s,
// in direct colour: a fade's steps that each draw a screen of glyphs again are not sent once the
// line shows it would be long reading them, so the fade's end is not queued behind one.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "console/real_time_console.h"
#include "machine/vga_dac.h"
#include "support/virtual_waiter.h"
#include "terminal/session.h"
#include "testbed/answering_terminals.h"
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

constexpr long NineSixHundredBytesPerSecond = 9600 / 8;
constexpr long FiftySixKilobitBytesPerSecond = 56'000 / 8;

int bytesWaiting(int fd) {
    int waiting = 0;
    return ::ioctl(fd, FIONREAD, &waiting) == 0 ? waiting : 0;
}

// The terminal's side: reads what the line has carried by the clock's time, answers the queries
// in it, and keeps a model of its screen.
class LineTerminal final : public testbed::ScannerSink {
public:
    LineTerminal(int master, int slave, long bytesPerSecond, const testbed::AnsweringTerminal& answers)
        : master_(master),
          slave_(slave),
          bytesPerSecond_(bytesPerSecond),
          answerer_(answers),
          model_(80, 25),
          scanner_(*this) {
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    }

    void readBy(nanoseconds now) {
        // What the line could carry since it was last looked at; a line left idle carries
        // nothing more for it later.
        credit_ += static_cast<double>((now - lastRead_).count()) * static_cast<double>(bytesPerSecond_) / 1e9;
        lastRead_ = now;
        const auto allowed = static_cast<long>(credit_);
        if (allowed <= 0) return;
        std::string chunk(static_cast<std::size_t>(allowed), '\0');
        const ssize_t got = ::read(master_, chunk.data(), chunk.size());
        credit_ = got == allowed ? credit_ - static_cast<double>(got) : 0;
        if (got <= 0) return;
        taken_ += got;
        chunk.resize(static_cast<std::size_t>(got));
        received += chunk;
        scanner_.scan(chunk);
        if (!firstShown && watched && model_.shown(watched->column, watched->row) == watched->cell) firstShown = now;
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
            const int waitingBefore = bytesWaiting(slave_);
            testbed::writeAll(master_, *answer);
            // The pseudo-terminal hands it on a moment later; on the test's clock it is there at
            // once, before the run next looks. The answer itself: an answer before it, not yet
            // read, already makes the far side readable.
            const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::seconds(1);
            while (bytesWaiting(slave_) < waitingBefore + static_cast<int>(answer->size()) &&
                   std::chrono::steady_clock::now() < giveUpAt) {
                ::usleep(100);
            }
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
    // A cell looked for on the screen, and when the terminal first showed it.
    struct Watched {
        int column;
        int row;
        testbed::ShownCell cell;
    };
    std::optional<Watched> watched;
    std::optional<nanoseconds> firstShown;

private:
    int master_;
    int slave_;
    long bytesPerSecond_;
    nanoseconds lastRead_{0};
    double credit_ = 0;
    testbed::TerminalAnswerer answerer_;
    testbed::ScreenModel model_;
    testbed::OutputScanner scanner_;
    long taken_ = 0;
};

void setColourTo(RealTimeConsole& console, int dacRegister, int level) {
    console.portOut(DacWriteIndexPort, static_cast<std::uint8_t>(dacRegister));
    for (int channel = 0; channel < 3; ++channel) console.portOut(DacDataPort, static_cast<std::uint8_t>(level));
}

// A session whose terminal is on a line of that rate, on the test's clock.
struct LineSession {
    LineSession(long bytesPerSecond, const testbed::AnsweringTerminal& answers, TerminalEnvironment environment)
        : pty(testbed::PseudoTerminal::open(80, 25).value()),
          terminal(pty.master(), pty.slave(), bytesPerSecond, answers),
          session({.outputFd = pty.slave(),
                   .keyboardFd = pty.slave(),
                   .chosenEncoding = TextEncoding::utf8,
                   .localeEncoding = TextEncoding::utf8,
                   .environment = std::move(environment)},
                  signals) {
        waiter.beforePoll = [this](nanoseconds now) { terminal.readBy(now); };
    }

    testbed::PseudoTerminal pty;
    LineTerminal terminal;
    VirtualWaiter waiter;
    SignalInbox signals;
    TerminalSession session;
};

TEST(SlowTerminalEndTest, ATerminalAt9600BitsASecondIsLeftWholeAtTheEnd) {
    LineSession line(NineSixHundredBytesPerSecond, testbed::Xterm, {.term = "xterm-256color"});
    LineTerminal& terminal = line.terminal;
    {
        RealTimeConsole console(line.session.keys(), line.session.screen(), line.signals, line.waiter);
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
    ::fcntl(line.pty.slave(), F_SETFL, ::fcntl(line.pty.slave(), F_GETFL) | O_NONBLOCK);
    // Read as it comes, not a line at a time as the line settings put back would have it.
    termios raw{};
    ASSERT_EQ(::tcgetattr(line.pty.slave(), &raw), 0);
    ::cfmakeraw(&raw);
    ASSERT_EQ(::tcsetattr(line.pty.slave(), TCSANOW, &raw), 0);
    // The pseudo-terminal hands what the terminal sends on a moment later.
    testbed::readUntilQuiet(line.pty.slave(), leftForTheShell,
                            {.firstWait = milliseconds(300), .quiet = milliseconds(50)});
    EXPECT_EQ(leftForTheShell, "");
    // What the line still carried after the end: the last screen and the leave sequence (which
    // redraws xterm's screen in direct colour), a few seconds of the line, not the 20 KB (17 s)
    // a pseudo-terminal holds.
    EXPECT_LE(leftInTheLine, 3 * NineSixHundredBytesPerSecond);
}

// xterm's answers to DA1 and the status report alone, and direct colour by the environment: a
// terminal whose palette the program cannot set.
constexpr testbed::AnsweringTerminal onlyItsAttributes() {
    testbed::AnsweringTerminal terminal = testbed::Unanswering;
    terminal.what = "a terminal of direct colour that answers its attributes alone";
    terminal.reportsCursor = true;
    terminal.primaryAttributes = testbed::Xterm.primaryAttributes;
    terminal.colorTerm = "truecolor";
    return terminal;
}

TEST(SlowTerminalEndTest, AFadesEndInDirectColourAt56KilobitsIsNotQueuedBehindItsSteps) {
    constexpr testbed::AnsweringTerminal Answers = onlyItsAttributes();
    LineSession line(FiftySixKilobitBytesPerSecond, Answers, {.term = "xterm-256color", .colorTerm = "truecolor"});
    LineTerminal& terminal = line.terminal;
    // Twenty rows of shaded blocks in colour 1, some 5 KB a screen: 0.7 s of the line.
    constexpr int Rows = 20;
    std::vector<Cell> picture(static_cast<std::size_t>(ScreenColumns * Rows), Cell{0xB2, 0x01});
    // The fade's last colour, 63 of 63 on every channel, comes with its last step alone.
    terminal.watched =
        LineTerminal::Watched{ScreenColumns, Rows, {U'\u2593', testbed::Rgb{255, 255, 255}, testbed::Rgb{0, 0, 0}}};
    nanoseconds endReached{0};
    {
        RealTimeConsole console(line.session.keys(), line.session.screen(), line.signals, line.waiter);
        console.putCells(1, 1, ScreenColumns, Rows, picture.data());
        // Four seconds of fading up to white, as the script's fades step: a step a millisecond.
        constexpr int Steps = 4000;
        for (int step = 0; step <= Steps; ++step) {
            setColourTo(console, 1, step * 63 / Steps);
            if (step == Steps) endReached = line.waiter.now();
            console.delayMs(1);
        }
        // The next scene's first change brings the fade's end out; the terminal is looked at
        // each time the run looks at it, as a caption's frames do.
        console.moveCursor(1, 25);
        for (int frame = 0; frame < 2000; ++frame) console.delayMs(1);
        console.finish();
    }
    ASSERT_TRUE(terminal.firstShown) << "the fade's end arrived";
    const double lagSeconds = std::chrono::duration<double>(*terminal.firstShown - endReached).count();
    // The end, the screen's last cell drawn last, is 0.7 s of the line alone; behind a step of
    // the fade it is up to twice that (1.0 s here when every step went that the receipts let).
    EXPECT_LT(lagSeconds, 0.8);
}

}  // namespace
}  // namespace zem
