// The built program in a real terminal: a tmux pane of 80 x 25, keys typed with send-keys.
// Each test compares what the pane shows and what reaches ZEM.APP with a run of the same key
// bytes on the headless console, and looks at the terminal's settings after the program.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "generator/field_entry.h"
#include "support/case_names.h"
#include "support/headless_run.h"
#include "support/interrupted_runs.h"
#include "support/program_run.h"
#include "support/screen_text.h"
#include "support/test_seed.h"
#include "terminal/e2e/tmux_pane.h"
#include "text/utf8.h"

namespace zem {
namespace {

using test_support::eventually;
using test_support::fileAfterHandle;
using test_support::HeadlessRun;
using test_support::readWholeFile;
using test_support::runCommand;
using test_support::screenRows;
using test_support::TempDirectory;
using test_support::TmuxPane;

// One cell as tmux reports it with -e: the glyph and the foreground it was drawn in, as
// "n" for an indexed colour or "r,g,b" for a direct one.
struct PaneCell {
    std::string glyph;
    std::string foreground;
};

// tmux carries the pen from one row of its capture to the next, so the foreground in force at
// a row's start is the one the row before left.
std::vector<PaneCell> parseColouredRow(const std::string& row, std::string& foreground) {
    std::vector<PaneCell> cells;
    for (std::size_t i = 0; i < row.size();) {
        if (row[i] == '\x1B' && i + 1 < row.size() && row[i + 1] == '[') {
            const std::size_t end = row.find('m', i);
            std::vector<int> p;
            std::string number;
            for (std::size_t k = i + 2; k <= end; ++k) {
                if (row[k] == ';' || row[k] == 'm') {
                    p.push_back(number.empty() ? 0 : std::stoi(number));
                    number.clear();
                } else {
                    number.push_back(row[k]);
                }
            }
            for (std::size_t k = 0; k < p.size(); ++k) {
                if (p[k] == 0 || p[k] == 39) foreground = "default";
                if (p[k] >= 30 && p[k] <= 37) foreground = std::to_string(p[k] - 30);
                if (p[k] >= 90 && p[k] <= 97) foreground = std::to_string(p[k] - 90 + 8);
                if ((p[k] == 38 || p[k] == 48) && k + 1 < p.size()) {
                    const bool direct = p[k + 1] == 2;
                    if (p[k] == 38) {
                        foreground = direct && k + 4 < p.size()
                                         ? std::to_string(p[k + 2]) + "," + std::to_string(p[k + 3]) + "," +
                                               std::to_string(p[k + 4])
                                         : std::to_string(p[k + 2]);
                    }
                    k += direct ? 4 : 2;
                }
            }
            i = end + 1;
            continue;
        }
        std::size_t length = 1;
        const auto lead = static_cast<unsigned char>(row[i]);
        if (lead >= 0xF0) {
            length = 4;
        } else if (lead >= 0xE0) {
            length = 3;
        } else if (lead >= 0xC0) {
            length = 2;
        }
        cells.push_back({row.substr(i, length), foreground});
        i += length;
    }
    return cells;
}

enum class Colours { indexed, direct };

// Written out rather than computed, so that a fault in the program's colour arithmetic cannot
// hide in the expectation: the ANSI index that shows each PC colour, and the PC's default
// palette in 8 bits.
constexpr int AnsiIndexOfPcColour[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
constexpr const char* DefaultPaletteRgb[16] = {
    "0,0,0",    "0,0,170",   "0,170,0",   "0,170,170",  "170,0,0",   "170,0,170",  "170,85,0",   "170,170,170",
    "85,85,85", "85,85,255", "85,255,85", "85,255,255", "255,85,85", "255,85,255", "255,255,85", "255,255,255",
};

// Every cell with a visible glyph is in the colour its attribute gives: the ANSI index of
// its foreground, or the default palette's value for it in direct colour.
void expectForegrounds(const TmuxPane& pane, const TextMachine& machine, Colours colours) {
    const std::vector<std::string> rows = pane.rowsWithColours();
    ASSERT_GE(rows.size(), static_cast<std::size_t>(ScreenRows));
    int checked = 0;
    std::string pen = "default";
    for (int row = 1; row <= ScreenRows; ++row) {
        const std::vector<PaneCell> cells = parseColouredRow(rows[static_cast<std::size_t>(row - 1)], pen);
        for (int column = 1; column <= static_cast<int>(cells.size()) && column <= ScreenColumns; ++column) {
            const Cell& cell = machine.screen().cell(column, row);
            if (cell.character == ' ' || cell.character == 0 || cell.character == 0xFF) continue;
            const int foreground = cell.attribute & 0x0F;
            const std::string expected = colours == Colours::indexed ? std::to_string(AnsiIndexOfPcColour[foreground])
                                                                     : DefaultPaletteRgb[foreground];
            EXPECT_EQ(cells[static_cast<std::size_t>(column - 1)].foreground, expected)
                << "column " << column << ", row " << row;
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

class TerminalProgramTest : public test_support::BuiltProgramTest {
protected:
    // Starts the program and takes it past the title with a lone Escape, to the first entry.
    TmuxPane& startAtTheFirstForm() {
        pane.emplace(directory, program, TmuxPane::Options{});
        EXPECT_TRUE(pane->waitForText("zem application generator v1.0"));
        pane->sendKeys({"Escape"});
        EXPECT_TRUE(pane->waitForText("handle: [")) << "the Escape key ended the title wait";
        return *pane;
    }
    void typeIntoHandle(TmuxPane& p) {
        p.sendText("abc");
        ASSERT_TRUE(p.waitForText("handle: [abc"));
    }
    std::string stty(const TmuxPane& p) { return runCommand({"stty", "-a", "-F", p.paneTty()}); }

    TempDirectory directory;
    std::optional<TmuxPane> pane;
};

TEST_F(TerminalProgramTest, AWholeApplicationTypedWithEveryKindOfKey) {
    pane.emplace(directory, program, TmuxPane::Options{});
    TmuxPane& p = *pane;

    // The title, as the headless console shows it at the same step, in indexed colours.
    HeadlessRun title("");
    title.performUntil(test_support::stepOf(StepKind::waitForKey));
    ASSERT_TRUE(p.waitForText("zem application generator v1.0"));
    EXPECT_EQ(p.rows(), screenRows(title.console.machine()));
    expectForegrounds(p, title.console.machine(), Colours::indexed);
    EXPECT_FALSE(p.cursor().visible);

    p.sendKeys({"Escape"});
    ASSERT_TRUE(p.waitForText("handle: ["));
    p.sendText("Z\u00E9d");
    p.sendKeys({"BSpace"});
    p.sendText("o");
    p.sendKeys({"Up"});
    ASSERT_TRUE(p.waitForText("handle: [Z\u00E9o H"));
    const auto atHandle = p.cursor();
    EXPECT_EQ(atHandle.x, 16) << "after five characters from column 12";
    EXPECT_EQ(atHandle.y, 10);
    EXPECT_TRUE(atHandle.visible);

    const std::vector<std::vector<std::string>> keys = {
        {"Enter"},  // handle
        {"-l", "\u00A3\u00F1"},
        {"Enter"},                                               // abbreviation
        {"C-a", "C-b", "C-s", "Enter"},                          // sex: controls as characters
        {"Home", "End", "PPage", "NPage", "IC", "DC", "Enter"},  // real name
        {"F1", "F2", "F5", "F10", "F11", "F12", "Enter"},        // voice
        {"BTab", "S-F1", "C-Up", "M-a", "Enter"},                // data
        {"-l", "\u20ACa"},
        {"Enter"},  // city: the euro sign is no key
        {"-l", "1234"},
        {"Enter"},                   // country: three fit
        {"Left", "Right", "Enter"},  // age: one key fits
    };
    for (const auto& group : keys) {
        if (group.front() == "-l") {
            p.sendText(group[1]);
        } else {
            p.sendKeys(group);
        }
    }
    for (int field = 10; field <= 22; ++field) p.sendKeys({"Enter"});
    p.sendText("Comment \u2591\u2592\u2593");
    p.sendKeys({"Enter", "Enter", "Enter", "Enter"});
    p.sendText("bye");
    p.sendKeys({"C-j", "Enter"});

    ASSERT_EQ(p.awaitExitStatus(), 0);
    const std::string dosKeys =
        std::string("\x1B") +
        "Z\x82"
        "d\bo" +
        std::string("\0H", 2) + "\r" + "\x9C\xA4\r" + "\x01\x02\x13\r" + std::string("\0G\0O\0I\0Q\0R\0S", 12) + "\r" +
        std::string("\0;\0<\0?\0D\0\x85\0\x86", 12) + "\r" + std::string("\0\x0F\0T\0\x8D\0\x1E", 8) + "\r" + "a\r" +
        "1234\r" + std::string("\0K\0M", 4) + "\r" + std::string(13, '\r') + "Comment \xB0\xB1\xB2\r" + "\r\r\r" +
        "bye\n\r";
    HeadlessRun expected(dosKeys);
    ASSERT_EQ(expected.performAll().kind, RunOutcome::Kind::complete);
    EXPECT_EQ(expected.console.keysLeft(), 0u);
    const std::string file = readWholeFile(directory / "ZEM.APP");
    EXPECT_EQ(file, expected.file());
    EXPECT_NE(file.find("handle     : Z\x82"
                        "d\bo" +
                        std::string("\0H", 2) + "\r\n"),
              std::string::npos);
    EXPECT_NE(file.find("Comment \xB0\xB1\xB2\r\n"), std::string::npos);

    // The last screen stays, in direct colours now that the palette is back, with the line
    // that says where the application is below it (zemview beside the program: the pane's PATH
    // has none); the cursor is visible below that, and the terminal's settings are as they were.
    std::vector<std::string> expectedRows = screenRows(expected.console.machine());
    const std::string said = "zemapp: the application is in ZEM.APP; read it with " +
                             (std::filesystem::path(program).parent_path() / "zemview").string() + " ZEM.APP";
    std::size_t row = 19;
    for (const std::string& shown : test_support::wrappedRows(said)) expectedRows[row++] = shown;
    EXPECT_EQ(p.rows(), expectedRows);
    expectForegrounds(p, expected.console.machine(), Colours::direct);
    const auto atEnd = p.cursor();
    EXPECT_EQ(atEnd.x, 0);
    EXPECT_EQ(atEnd.y, static_cast<int>(row));
    EXPECT_TRUE(atEnd.visible);
    EXPECT_EQ(p.awaitFile("stty.after"), p.awaitFile("stty.before"));
    EXPECT_NE(p.awaitFile("stty.before").find(" icanon"), std::string::npos);
}

class EndingSignalTest : public TerminalProgramTest, public ::testing::WithParamInterface<int> {};

TEST_P(EndingSignalTest, EverythingTypedReachesTheFileAndTheTerminalIsPutBack) {
    TmuxPane& p = startAtTheFirstForm();
    typeIntoHandle(p);
    ASSERT_EQ(::kill(p.programPid(), GetParam()), 0);
    EXPECT_EQ(p.awaitExitStatus(), 128 + GetParam());
    EXPECT_EQ(readWholeFile(directory / "ZEM.APP"), fileAfterHandle("abc"));
    EXPECT_EQ(p.awaitFile("stty.after"), p.awaitFile("stty.before"));
    EXPECT_TRUE(p.cursor().visible);
    EXPECT_TRUE(p.screenShows("handle: [abc")) << "the screen is left as it was";
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignalTest, ::testing::Values(SIGTERM, SIGHUP, SIGINT, SIGQUIT),
                         [](const ::testing::TestParamInfo<int>& signal) {
                             return std::string(sigabbrev_np(signal.param));
                         });

// The terminal's own interrupt and quit keys end the run as their signals do, as they end every
// program; on a DOS keyboard they would have been characters.
struct SignalKeyCase {
    const char* key;  // by tmux's name
    int signal;

    friend void PrintTo(const SignalKeyCase& c, std::ostream* os) { *os << c.key; }
};

class SignalKeyTest : public TerminalProgramTest, public ::testing::WithParamInterface<SignalKeyCase> {};

TEST_P(SignalKeyTest, EndsTheRunWithWhatWasTypedKeptAndTheTerminalPutBack) {
    TmuxPane& p = startAtTheFirstForm();
    typeIntoHandle(p);
    p.sendKeys({GetParam().key});
    EXPECT_EQ(p.awaitExitStatus(), 128 + GetParam().signal);
    EXPECT_EQ(readWholeFile(directory / "ZEM.APP"), fileAfterHandle("abc")) << "the key itself is no character";
    EXPECT_EQ(p.awaitFile("stty.after"), p.awaitFile("stty.before"));
    EXPECT_TRUE(p.cursor().visible);
}

INSTANTIATE_TEST_SUITE_P(Keys, SignalKeyTest,
                         ::testing::Values(SignalKeyCase{"C-c", SIGINT}, SignalKeyCase{"C-\\", SIGQUIT}),
                         [](const ::testing::TestParamInfo<SignalKeyCase>& c) {
                             return std::string(sigabbrev_np(c.param.signal));
                         });

TEST_F(TerminalProgramTest, TheTerminalGoingAwayEndsTheRunWithTheFileWhole) {
    TmuxPane& p = startAtTheFirstForm();
    typeIntoHandle(p);
    p.tmux({"kill-server"});
    EXPECT_EQ(p.awaitExitStatus(), 128 + SIGHUP);
    EXPECT_EQ(readWholeFile(directory / "ZEM.APP"), fileAfterHandle("abc"));
}

// A stop, by SIGTSTP from elsewhere or by the terminal's own suspend key.
struct StopCase {
    const char* what;
    std::function<void(TmuxPane&)> stop;

    friend void PrintTo(const StopCase& c, std::ostream* os) { *os << c.what; }
};

class StopTest : public TerminalProgramTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopTest, PutsTheTerminalBackAndContinuingTakesItUpAgain) {
    TmuxPane& p = startAtTheFirstForm();
    typeIntoHandle(p);
    const std::string before = p.awaitFile("stty.before");
    const pid_t pid = p.programPid();
    GetParam().stop(p);
    const std::string procStat = "/proc/" + std::to_string(pid) + "/stat";
    auto state = [&] {
        const std::string stat = readWholeFile(procStat);
        const std::size_t close = stat.rfind(')');
        return close == std::string::npos || close + 2 >= stat.size() ? '?' : stat[close + 2];
    };
    ASSERT_TRUE(eventually([&] { return state() == 'T'; })) << "stopped";
    EXPECT_EQ(stty(p), before) << "line settings as found while stopped";
    EXPECT_TRUE(p.cursor().visible);
    EXPECT_EQ(p.cursor().x, 0);
    EXPECT_EQ(p.cursor().y, 21) << "below the first form's last row, for the shell's word";

    // As a shell's fg continues it.
    ASSERT_EQ(::kill(pid, SIGCONT), 0);
    EXPECT_TRUE(eventually([&] { return stty(p).find("-icanon") != std::string::npos; })) << "raw again";
    // Drawn again, typing goes on where it stopped, and the run ends as usual.
    p.sendText("de");
    ASSERT_TRUE(p.waitForText("handle: [abcde"));
    for (int entry = 1; entry <= 27; ++entry) p.sendKeys({"Enter"});
    EXPECT_EQ(p.awaitExitStatus(), 0);
    EXPECT_NE(readWholeFile(directory / "ZEM.APP").find("handle     : abcde\r\n"), std::string::npos);
    EXPECT_EQ(p.awaitFile("stty.after"), before);
}

INSTANTIATE_TEST_SUITE_P(Stops, StopTest,
                         ::testing::Values(StopCase{"SIGTSTP",
                                                    [](TmuxPane& p) { ASSERT_EQ(::kill(p.programPid(), SIGTSTP), 0); }},
                                           StopCase{"the suspend key", [](TmuxPane& p) { p.sendKeys({"C-z"}); }}),
                         test_support::NamedAfter<&StopCase::what>{});

TEST_F(TerminalProgramTest, ASmallerPaneShowsTheTopLeftAndAResizeRedrawsAll) {
    TmuxPane& p = startAtTheFirstForm();
    typeIntoHandle(p);
    HeadlessRun expected(
        "\x1B"
        "abc");
    expected.performUntil(test_support::entryStep("handle"));
    markField(expected.console, 12, 11);
    expected.console.writeText("abc");
    const std::vector<std::string> full = screenRows(expected.console.machine());

    p.tmux({"resize-window", "-t", "0", "-x", "40", "-y", "12"});
    // Over the top left, the size the screen needs.
    const std::string notice[] = {"zemapp needs 80 x 25,", "this window is 40 x 12"};
    auto clipped = [&full, &notice] {
        std::vector<std::string> rows;
        for (int row = 0; row < 12; ++row) {
            // The first 40 characters; the form's text is all single-byte but the frame.
            std::vector<char32_t> characters = decodeUtf8(full[static_cast<std::size_t>(row)]);
            if (row < 2) {
                const std::vector<char32_t> over = decodeUtf8(notice[row]);
                characters.resize(std::max(characters.size(), over.size()), U' ');
                std::copy(over.begin(), over.end(), characters.begin());
            }
            std::string text;
            for (std::size_t i = 0; i < characters.size() && i < 40; ++i) appendUtf8(text, characters[i]);
            while (!text.empty() && text.back() == ' ') text.pop_back();
            rows.push_back(text);
        }
        return rows;
    };
    EXPECT_TRUE(eventually([&] { return p.rows() == clipped(); })) << "clipped, not wrapped, with the notice";
    p.tmux({"resize-window", "-t", "0", "-x", "80", "-y", "25"});
    EXPECT_TRUE(eventually([&] { return p.rows() == full; })) << "all of it again";
}

}  // namespace
}  // namespace zem

namespace zem {
namespace {

class SignalAtAnyMomentTest : public TerminalProgramTest, public ::testing::WithParamInterface<int> {};

// Every key is typed ahead into the terminal, and the signal comes at a moment drawn at random
// over the run: the file holds a whole state and the terminal is put back, whatever the moment.
TEST_P(SignalAtAnyMomentTest, LeavesAWholeFileAndTheTerminalAsFound) {
    const std::string keys = test_support::typedAheadKeys(' ');
    const std::vector<std::string> allowed = test_support::filesAnInterruptionMayLeave(keys);
    const std::uint32_t seed = test_support::testSeed();
    SCOPED_TRACE(test_support::seedNote(seed));
    std::mt19937 draw(seed);
    const int delayMs = std::uniform_int_distribution<int>(0, 15'000)(draw);
    SCOPED_TRACE("signal after " + std::to_string(delayMs) + " ms");

    pane.emplace(directory, program, TmuxPane::Options{});
    TmuxPane& p = *pane;
    const pid_t pid = p.programPid();
    p.sendText(keys);
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    ::kill(pid, GetParam());
    const int status = p.awaitExitStatus();
    const std::string file = readWholeFile(directory / "ZEM.APP");
    EXPECT_NE(std::find(allowed.begin(), allowed.end(), file), allowed.end())
        << "a file cut short of what was accepted";
    if (status == 0) {
        EXPECT_EQ(file, allowed.back());
    } else {
        EXPECT_EQ(status, 128 + GetParam());
    }
    EXPECT_EQ(p.awaitFile("stty.after"), p.awaitFile("stty.before"));
    EXPECT_TRUE(p.cursor().visible);
    EXPECT_EQ(p.tmux({"display-message", "-p", "-t", "0", "#{alternate_on}"}), "0\n");
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalAtAnyMomentTest, ::testing::Values(SIGTERM, SIGHUP, SIGINT, SIGQUIT),
                         [](const ::testing::TestParamInfo<int>& signal) {
                             return std::string(sigabbrev_np(signal.param));
                         });

TEST_F(TerminalProgramTest, ManyResizesDuringAFadeEndWithTheRightScreen) {
    pane.emplace(directory, program, TmuxPane::Options{});
    TmuxPane& p = *pane;
    ASSERT_TRUE(p.waitForText("zem application generator v1.0"));
    p.sendText(" ");
    // The title fades out and the first form fades in (about 2.3 s) while the size keeps changing.
    const int sizes[][2] = {{40, 12}, {100, 30}, {79, 24}, {20, 5}, {120, 40}, {81, 26}, {60, 20}, {80, 25}};
    for (int round = 0; round < 5; ++round) {
        for (const auto& size : sizes) {
            p.tmux({"resize-window", "-t", "0", "-x", std::to_string(size[0]), "-y", std::to_string(size[1])});
        }
    }
    HeadlessRun expected(" ");
    expected.performUntil(test_support::entryStep("handle"));
    markField(expected.console, 12, 11);
    const std::vector<std::string> full = screenRows(expected.console.machine());
    EXPECT_TRUE(eventually([&] { return p.rows() == full; })) << "the first form, whole, after the last resize";
    expectForegrounds(p, expected.console.machine(), Colours::indexed);
}

TEST_F(TerminalProgramTest, EscapeSequencesTypedAtTheFormNeverReachTheTerminal) {
    TmuxPane& p = startAtTheFirstForm();
    const std::string titleBefore = p.tmux({"display-message", "-p", "-t", "0", "#{pane_title}"});
    // A title, the clipboard, the other screen, a colour, a cursor jump, a palette change, a reset.
    p.sendText(
        "\x1B]0;owned\a\x1B]52;c;b3duZWQ=\a\x1B[?1049h\x1B[31;1m\x1B[999;999H\x1B]4;1;rgb:ff/00/ff\a\x1B"
        "c");
    // What the keyboard decoder makes of them is its own; the entry then goes on taking keys.
    p.sendText("QQ");
    ASSERT_TRUE(p.waitForText("QQ"));
    EXPECT_EQ(p.tmux({"display-message", "-p", "-t", "0", "#{pane_title}"}), titleBefore);
    EXPECT_EQ(p.tmux({"display-message", "-p", "-t", "0", "#{alternate_on}"}), "0\n");
    EXPECT_EQ(p.tmux({"list-buffers"}), "") << "nothing reached the clipboard";
    const auto cursor = p.cursor();
    EXPECT_EQ(cursor.y, 10) << "the cursor stays in the handle's box";
    EXPECT_EQ(p.rows()[0].empty(), false) << "the screen was not reset";
}

}  // namespace
}  // namespace zem
