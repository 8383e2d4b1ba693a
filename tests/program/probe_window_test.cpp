// The encoding probe in windows too small for its usual place: in a window of one row it is drawn
// on that row, and its report, which then has the form of Shift+F3, is taken as the answer and
// not as a key; a window too narrow to tell one cell from two is not asked at all.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/case_names.h"
#include "support/headless_run.h"
#include "support/program_run.h"
#include "support/temp_directory.h"
#include "support/terminal_run.h"

namespace zem {
namespace {

using test_support::HeadlessRun;
using test_support::readWholeFile;
using test_support::TempDirectory;

constexpr std::string_view CursorReportQuery = "\x1B[6n";

struct WindowCase {
    const char* what;
    test_support::WindowSize size;
    // As xterm answers there, the primary attributes last.
    std::string answer;
    bool probed;

    friend void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.what; }
};

const WindowCase WindowCases[] = {
    // The probe's é on row 1, one cell: the report is also Shift+F3's sequence.
    {"one row", {80, 1}, "\x1B[1;2R\x1B[?1;2c", true},
    {"two columns", {2, 25}, "\x1B[?1;2c", false},
};

class ProbeWindow : public test_support::BuiltProgramTest, public ::testing::WithParamInterface<WindowCase> {
protected:
    TempDirectory directory;
};

TEST_P(ProbeWindow, TheProbesReportIsNoKey) {
    const WindowCase& c = GetParam();
    const auto result = test_support::runOnTerminal({.program = program,
                                                     .directory = directory.path(),
                                                     .keys = "xab\r" + std::string(26, '\r'),
                                                     .answer = c.answer,
                                                     .size = c.size,
                                                     .timeLimit = std::chrono::seconds(45)});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.written.find(CursorReportQuery) != std::string::npos, c.probed);
    HeadlessRun expected("xab\r");
    expected.performAll();
    EXPECT_EQ(readWholeFile(directory / "ZEM.APP"), expected.file())
        << "the title's key, then the handle: the report took no entry's place";
    EXPECT_TRUE(result.modesAsFound);
}

INSTANTIATE_TEST_SUITE_P(Windows, ProbeWindow, ::testing::ValuesIn(WindowCases),
                         test_support::NamedAfter<&WindowCase::what>{});

}  // namespace
}  // namespace zem
