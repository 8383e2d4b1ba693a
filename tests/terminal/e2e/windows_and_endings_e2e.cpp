// The built program in a real terminal (a tmux pane) where the user meets its edges: a window
// too small for the screen, and every way the run ends. A small window says what size is
// needed while the run goes on; whatever ends the run, the prompt comes at the start of the
// row below the picture, on cells in the terminal's own colours.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "generator/field_entry.h"
#include "support/case_names.h"
#include "support/headless_run.h"
#include "support/program_run.h"
#include "support/screen_text.h"
#include "terminal/e2e/tmux_pane.h"

namespace zem {
namespace {

using test_support::eventually;
using test_support::HeadlessRun;
using test_support::readWholeFile;
using test_support::screenRows;
using test_support::TempDirectory;
using test_support::TmuxPane;

// The first form with "abc" in the handle, as the headless console shows it.
std::vector<std::string> firstFormWithHandle() {
    HeadlessRun expected(" abc");
    expected.performUntil(test_support::entryStep("handle"));
    markField(expected.console, 12, 11);
    expected.console.writeText("abc");
    return screenRows(expected.console.machine());
}

struct SmallWindowCase {
    const char* what;
    int columns;
    int rows;
    std::vector<std::string> notice;

    friend void PrintTo(const SmallWindowCase& c, std::ostream* os) { *os << c.what; }
};

class SmallWindow : public test_support::BuiltProgramTest, public ::testing::WithParamInterface<SmallWindowCase> {
protected:
    TempDirectory directory;
};

TEST_P(SmallWindow, SaysTheSizeNeededTakesTheKeysAndIsDrawnWholeOnceLargeEnough) {
    const SmallWindowCase& c = GetParam();
    TmuxPane p(directory, program, {.columns = c.columns, .rows = c.rows});
    const auto noticeShown = [&] {
        const std::vector<std::string> rows = p.rows();
        if (rows.size() < c.notice.size()) return false;
        for (std::size_t i = 0; i < c.notice.size(); ++i) {
            if (rows[i].substr(0, c.notice[i].size()) != c.notice[i]) return false;
        }
        return true;
    };
    if (c.notice.empty()) {
        // Row 25 is blank in every scene: a window a row short loses nothing, and says nothing.
        ASSERT_TRUE(p.waitForText("zem application generator v1.0"));
        for (const std::string& row : p.rows()) EXPECT_EQ(row.find("zemapp needs"), std::string::npos) << row;
    } else {
        ASSERT_TRUE(eventually(noticeShown)) << "the notice at the top left";
    }
    // Keys as always: the title's, then the handle's, whether or not they can be seen.
    p.sendText(" abc");
    p.tmux({"resize-window", "-t", "0", "-x", "80", "-y", "25"});
    const std::vector<std::string> full = firstFormWithHandle();
    EXPECT_TRUE(eventually([&] { return p.rows() == full; })) << "the whole screen, no notice";
    for (int entry = 1; entry <= 27; ++entry) p.sendKeys({"Enter"});
    EXPECT_EQ(p.awaitExitStatus(), 0);
    EXPECT_NE(readWholeFile(directory / "ZEM.APP").find("handle     : abc\r\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, SmallWindow,
    ::testing::Values(SmallWindowCase{"one row short", 80, 24, {}},
                      SmallWindowCase{"half the width", 40, 10, {"zemapp needs 80 x 25,", "this window is 40 x 10"}},
                      SmallWindowCase{"narrow", 20, 5, {"needs 80 x 25,", "now 20 x 5"}}),
    test_support::NamedAfter<&SmallWindowCase::what>{});

// The colours of the cells the pane holds, as tmux's capture with -e gives them: an SGR
// before the cells it applies to, in force from row to row.
struct PanePen {
    bool terminalsOwn = true;

    void apply(const std::vector<int>& parameters) {
        for (std::size_t k = 0; k < parameters.size(); ++k) {
            const int p = parameters[k];
            if (p == 0) {
                foregroundOwn = backgroundOwn = true;
                otherRendition = false;
            } else if (p == 39) {
                foregroundOwn = true;
            } else if (p == 49) {
                backgroundOwn = true;
            } else if (p == 38 || p == 48) {
                (p == 38 ? foregroundOwn : backgroundOwn) = false;
                k += k + 1 < parameters.size() && parameters[k + 1] == 2 ? 4 : 2;
            } else if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97)) {
                foregroundOwn = false;
            } else if ((p >= 40 && p <= 47) || (p >= 100 && p <= 107)) {
                backgroundOwn = false;
            } else {
                otherRendition = true;
            }
        }
        terminalsOwn = foregroundOwn && backgroundOwn && !otherRendition;
    }

private:
    bool foregroundOwn = true;
    bool backgroundOwn = true;
    bool otherRendition = false;
};

// The first (0-based) row from `from` on that holds a cell not in the terminal's own colours;
// none when there is none.
std::optional<int> firstColouredRowFrom(const std::vector<std::string>& rows, int from) {
    PanePen pen;
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        const std::string& text = rows[static_cast<std::size_t>(row)];
        for (std::size_t i = 0; i < text.size();) {
            if (text[i] == '\x1B' && i + 1 < text.size() && text[i + 1] == '[') {
                const std::size_t end = text.find_first_of("m", i);
                std::vector<int> parameters;
                std::string number;
                for (std::size_t k = i + 2; k <= end && k < text.size(); ++k) {
                    if (text[k] == ';' || text[k] == 'm') {
                        parameters.push_back(number.empty() ? 0 : std::stoi(number));
                        number.clear();
                    } else {
                        number.push_back(text[k]);
                    }
                }
                pen.apply(parameters);
                i = end == std::string::npos ? text.size() : end + 1;
                continue;
            }
            if (row >= from && !pen.terminalsOwn) return row;
            ++i;
        }
    }
    return std::nullopt;
}

struct EndingCase {
    const char* what;
    std::function<void(TmuxPane&)> bringToTheEnding;  // types keys until the moment has come
    int signal;                                       // 0: the run ends by itself
    int promptRow;                                    // 0-based, where the cursor is left
    std::string lastWord;                             // on standard error, on the row above it

    friend void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.what; }
};

class AnEnding : public test_support::BuiltProgramTest, public ::testing::WithParamInterface<EndingCase> {
protected:
    TempDirectory directory;
};

TEST_P(AnEnding, LeavesThePromptBelowThePictureOnTheTerminalsOwnColours) {
    const EndingCase& c = GetParam();
    TmuxPane p(directory, program, {});
    c.bringToTheEnding(p);
    if (c.signal != 0) {
        ASSERT_EQ(::kill(p.programPid(), c.signal), 0);
    }
    EXPECT_EQ(p.awaitExitStatus(), c.signal == 0 ? 0 : 128 + c.signal);
    // A complete run says below the picture where the application is, naming zemview beside
    // the program (the pane's PATH has none), on as many rows as the line takes.
    std::string lastWord = c.lastWord;
    int promptRow = c.promptRow;
    if (c.signal == 0) {
        lastWord = "zemapp: the application is in ZEM.APP; read it with " +
                   (std::filesystem::path(program).parent_path() / "zemview").string() + " ZEM.APP";
        promptRow += static_cast<int>((lastWord.size() + 79) / 80);
    }
    // The pane may still be taking in the last of the program's output.
    EXPECT_TRUE(eventually([&] {
        const test_support::PaneCursor cursor = p.cursor();
        return cursor.x == 0 && cursor.y == promptRow;
    })) << "the prompt at the start of row "
        << promptRow;
    EXPECT_TRUE(p.cursor().visible);
    const std::vector<std::string> rows = p.rows();
    ASSERT_GT(static_cast<int>(rows.size()), promptRow);
    if (!lastWord.empty()) {
        const std::vector<std::string> wanted = test_support::wrappedRows(lastWord);
        const auto firstRow = rows.begin() + promptRow - static_cast<int>(wanted.size());
        EXPECT_EQ(std::vector<std::string>(firstRow, rows.begin() + promptRow), wanted);
    }
    for (int row = promptRow; row < static_cast<int>(rows.size()); ++row) {
        EXPECT_EQ(rows[static_cast<std::size_t>(row)], "") << "row " << row;
    }
    EXPECT_EQ(firstColouredRowFrom(p.heldCellsWithColours(), promptRow), std::nullopt)
        << "a cell the prompt or the cursor may take, in the picture's colours";
}

// A blank for the title's key: an Escape right before another key would be Alt with it.
void toTheEnd(TmuxPane& p) {
    p.sendText(" ");
    for (int entry = 1; entry <= 27; ++entry) p.sendKeys({"Enter"});
}

void toTheHandle(TmuxPane& p) {
    p.sendText(" abc");
    ASSERT_TRUE(p.waitForText("handle: [abc"));
}

void toTheFirstComment(TmuxPane& p) {
    p.sendText(" ");
    for (int entry = 1; entry <= 22; ++entry) p.sendKeys({"Enter"});
    p.sendText("hi");
    ASSERT_TRUE(p.waitForText("[hi"));
}

void toTheTitle(TmuxPane& p) { ASSERT_TRUE(p.waitForText("zem application generator v1.0")); }

std::string lastWordFor(const char* signal) {
    return std::string("zemapp: ended early by ") + signal + "; ZEM.APP holds the answers typed so far";
}

// The completion picture ends at row 19, the first form's entries at row 21, the comment
// lines at row 19, the title at row 24: a word there scrolls the picture up one row.
INSTANTIATE_TEST_SUITE_P(
    Endings, AnEnding,
    ::testing::Values(EndingCase{"the application complete", toTheEnd, 0, 19, ""},
                      EndingCase{"SIGTERM in the first form", toTheHandle, SIGTERM, 22, lastWordFor("SIGTERM")},
                      EndingCase{"SIGINT in the comment form", toTheFirstComment, SIGINT, 20, lastWordFor("SIGINT")},
                      EndingCase{"SIGHUP at the title", toTheTitle, SIGHUP, 24, lastWordFor("SIGHUP")}),
    test_support::NamedAfter<&EndingCase::what>{});

}  // namespace
}  // namespace zem
