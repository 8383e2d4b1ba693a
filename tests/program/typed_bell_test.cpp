// The built program on a pseudo-terminal: a BEL (07h) that an entry accepts is recorded in
// ZEM.APP and, echoed to standard output, rings the terminal once, as the console does with its
// usual controls; a BEL no entry takes rings nothing.

#include <gtest/gtest.h>

#include <algorithm>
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

struct BellCase {
    const char* what;
    std::string keys;
    std::size_t rings;

    friend void PrintTo(const BellCase& c, std::ostream* os) { *os << c.what; }
};

class TypedBell : public test_support::BuiltProgramTest, public ::testing::WithParamInterface<BellCase> {
protected:
    TempDirectory directory;
};

TEST_P(TypedBell, RingsTheTerminalOnceItIsAccepted) {
    const BellCase& c = GetParam();
    const auto result = test_support::runOnTerminal(
        {.program = program, .directory = directory.path(), .keys = c.keys + std::string(27, '\r')});
    EXPECT_EQ(result.exitStatus, 0);
    test_support::HeadlessRun expected(c.keys);
    expected.performAll();
    EXPECT_EQ(readWholeFile(directory / "ZEM.APP"), expected.file());
    // Nothing else the program sends holds the byte: its strings end in ST.
    EXPECT_EQ(static_cast<std::size_t>(std::count(result.written.begin(), result.written.end(), '\a')), c.rings);
}

// The title takes the first key; the abbreviation, the second entry, holds three characters.
INSTANTIATE_TEST_SUITE_P(Bells, TypedBell,
                         ::testing::Values(BellCase{"one in an entry", "xa\ab\r", 1},
                                           BellCase{"two in a row", "x\a\a\r", 2},
                                           BellCase{"one at the title ends it and rings nothing", "\a", 0},
                                           BellCase{"one beyond a full entry is dropped", "x\rabc\a\r", 0}),
                         test_support::NamedAfter<&BellCase::what>{});

}  // namespace
}  // namespace zem
