// The built program with NO_COLOR set (no-color.org), on a pseudo-terminal of each kind it
// would otherwise colour: the pictures' glyphs are drawn in the terminal's default colours, no
// palette entry is set or put back, no colour is sent, and the run is otherwise the same.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/case_names.h"
#include "support/headless_run.h"
#include "support/program_run.h"
#include "support/shown_screen.h"
#include "support/temp_directory.h"
#include "support/terminal_run.h"
#include "terminal/inquiry/profile.h"

namespace zem {
namespace {

using test_support::readWholeFile;
using test_support::TempDirectory;

struct ColouredTerminalCase {
    const char* what;
    const char* term;
    const char* colorTerm;  // null: unset
    std::string answer;     // what the terminal says when asked

    friend void PrintTo(const ColouredTerminalCase& c, std::ostream* os) { *os << c.what; }
};

class NoColourAskedFor : public test_support::BuiltProgramTest,
                         public ::testing::WithParamInterface<ColouredTerminalCase> {
protected:
    TempDirectory directory;
};

TEST_P(NoColourAskedFor, DrawsTheGlyphsInTheTerminalsOwnColours) {
    const ColouredTerminalCase& c = GetParam();
    const auto environment = [&c] {
        ::setenv("TERM", c.term, 1);
        if (c.colorTerm) ::setenv("COLORTERM", c.colorTerm, 1);
        ::setenv("NO_COLOR", "1", 1);
    };
    const auto result = test_support::runOnTerminal({.program = program,
                                                     .directory = directory.path(),
                                                     .keys = "xab\r" + std::string(26, '\r'),
                                                     .answer = c.answer,
                                                     .childSetup = environment});
    EXPECT_EQ(result.exitStatus, 0);
    test_support::HeadlessRun expected("xab\r");
    expected.performAll();
    EXPECT_EQ(readWholeFile(directory / "ZEM.APP"), expected.file());

    // The questions of what the terminal can do, one palette entry each, are no palette set.
    for (const testbed::EscapeSequence& sequence : test_support::sequencesIn(result.written)) {
        if (sequence.kind == testbed::SequenceKind::operatingSystemCommand) {
            EXPECT_TRUE(sequence.body.starts_with("4;") && sequence.body.ends_with(";?"))
                << "a palette set or put back: " << sequence.body;
        }
        if (sequence.kind == testbed::SequenceKind::controlSequence && sequence.final == 'm') {
            EXPECT_EQ(sequence.body, "0") << "a colour sent";
        }
    }
    const testbed::ScreenModel shown = test_support::shownAfter(result.written);
    EXPECT_EQ(test_support::rowShown(shown, 19), std::string(27, ' ') + "APPLICATION COMPLETE");
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            ASSERT_TRUE(test_support::inTerminalsOwnColours(shown.shown(column, row)))
                << "column " << column << ", row " << row;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Terminals, NoColourAskedFor,
                         ::testing::Values(ColouredTerminalCase{"256 colours", "xterm-256color", nullptr, ""},
                                           ColouredTerminalCase{"direct colour", "xterm-256color", "truecolor", ""},
                                           ColouredTerminalCase{"a palette that answers", "xterm-256color", nullptr,
                                                                "\x1B]4;0;rgb:0000/0000/0000\x1B\\\x1B[?64;1;2c"},
                                           ColouredTerminalCase{"the Linux console", "linux", nullptr, ""}),
                         test_support::NamedAfter<&ColouredTerminalCase::what>{});

}  // namespace
}  // namespace zem
