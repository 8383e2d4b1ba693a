// The built program on a terminal the screen cannot be drawn on: one that cannot move its
// cursor, or one whose kind TERM does not say. It is refused before anything is opened or
// drawn, with the way to run instead, and that way works.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/case_names.h"
#include "support/headless_run.h"
#include "support/program_run.h"
#include "support/temp_directory.h"
#include "support/terminal_run.h"

namespace zem {
namespace {

using test_support::readWholeFile;
using test_support::TempDirectory;

const std::string HowToRunInstead =
    "zemapp: to run without a screen, give the keys on a pipe: printf 'x\\r' | zemapp > /dev/null\r\n";

// A compiled terminfo entry (term(5), the legacy format) with a name and nothing else: no
// capability, so no way to place the cursor.
std::string entryWithoutCursorAddressing(const std::string& name) {
    std::string bytes;
    const auto putShort = [&bytes](int value) {
        bytes.push_back(static_cast<char>(value & 0xFF));
        bytes.push_back(static_cast<char>(value >> 8));
    };
    for (const int value : {0432, static_cast<int>(name.size() + 1), 0, 0, 0, 0}) putShort(value);
    bytes += name + '\0';
    // The number section, empty as it is, begins on an even byte.
    if (bytes.size() % 2 != 0) bytes.push_back('\0');
    return bytes;
}

struct UnusableTerminalCase {
    const char* what;
    std::optional<std::string> term;  // none: unset
    bool keysOnAPipe;                 // standard input elsewhere, the screen still on the terminal
    bool describedInTerminfo;         // TERMINFO holds an entry of that name without cup
    std::string refusal;

    friend void PrintTo(const UnusableTerminalCase& c, std::ostream* os) { *os << c.what; }
};

class UnusableTerminal : public test_support::BuiltProgramTest,
                         public ::testing::WithParamInterface<UnusableTerminalCase> {
protected:
    TempDirectory directory;
};

TEST_P(UnusableTerminal, IsRefusedBeforeAnythingIsOpenedOrDrawn) {
    const UnusableTerminalCase& c = GetParam();
    TempDirectory terminfo;
    if (c.describedInTerminfo) {
        std::filesystem::create_directory(terminfo / c.term->substr(0, 1));
        test_support::writeWholeFile(terminfo / c.term->substr(0, 1) / *c.term, entryWithoutCursorAddressing(*c.term));
    }
    const std::string terminfoPath = terminfo.path().string();
    const auto environment = [&c, &terminfoPath] {
        if (c.describedInTerminfo) ::setenv("TERMINFO", terminfoPath.c_str(), 1);
        if (c.term) {
            ::setenv("TERM", c.term->c_str(), 1);
        } else {
            ::unsetenv("TERM");
        }
        if (c.keysOnAPipe) {
            const int none = ::open("/dev/null", O_RDONLY);
            ::dup2(none, STDIN_FILENO);
        }
    };
    // No key: a program that took the terminal would wait at the title until its time ran out.
    const auto result = test_support::runOnTerminal({.program = program,
                                                     .directory = directory.path(),

                                                     .childSetup = environment,
                                                     .timeLimit = std::chrono::seconds(20)});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.written, c.refusal + HowToRunInstead) << "no query, no mode change, nothing drawn";
    EXPECT_TRUE(result.modesAsFound);
    EXPECT_FALSE(std::filesystem::exists(directory / "ZEM.APP"));
}

const std::string CannotMoveTheCursor = "zemapp: cannot draw on the terminal 'dumb', which cannot move its cursor\r\n";
const std::string KindUnknown = "zemapp: cannot draw on this terminal: TERM is not set\r\n";

INSTANTIATE_TEST_SUITE_P(
    Terminals, UnusableTerminal,
    ::testing::Values(UnusableTerminalCase{"dumb", "dumb", false, false, CannotMoveTheCursor},
                      UnusableTerminalCase{"dumb with the keys on a pipe", "dumb", true, false, CannotMoveTheCursor},
                      UnusableTerminalCase{"a terminfo entry without cup", "teletype", false, true,
                                           "zemapp: cannot draw on the terminal 'teletype', which cannot move its "
                                           "cursor\r\n"},
                      UnusableTerminalCase{"TERM unset", std::nullopt, false, false, KindUnknown},
                      UnusableTerminalCase{"TERM empty", "", false, false, KindUnknown}),
    test_support::NamedAfter<&UnusableTerminalCase::what>{});

class OnADumbTerminal : public test_support::BuiltProgramTest {};

// The way the refusal gives: the keys on a pipe and the output elsewhere, TERM as it was.
TEST_F(OnADumbTerminal, TheRunWithTheKeysOnAPipeWorks) {
    TempDirectory directory;
    const auto result =
        test_support::runProgram({.program = program, .directory = directory.path(), .input = "x\r", .inChild = [] {
                                      ::setenv("TERM", "dumb", 1);
                                  }});
    EXPECT_EQ(result.exitStatus, 0);
    test_support::HeadlessRun expected("x\r");
    expected.performAll();
    EXPECT_EQ(readWholeFile(directory / "ZEM.APP"), expected.file());
}

}  // namespace
}  // namespace zem
