// Whether what was written left the terminal between two sequences or inside one: the places a
// frame of the presenter's may be cut, and those it may not.

#include "terminal/output/sequence_boundary.h"

#include <gtest/gtest.h>

#include <string_view>

#include "support/case_names.h"

namespace zem {
namespace {

struct BoundaryCase {
    const char* what;
    std::string_view written;
    bool between;
};

const BoundaryCase BoundaryCases[] = {
    {"nothing yet", "", true},
    {"text", "abc", true},
    {"a lone ESC", "\x1B", false},
    {"inside a control sequence", "\x1B[12;3", false},
    {"after a control sequence", "\x1B[12;3H", true},
    {"a private control sequence", "\x1B[?25l", true},
    {"inside a palette set", "\x1B]4;1;#aa0000", false},
    {"a string's ESC before its backslash", "\x1B]4;1;#aa0000\x1B", false},
    {"a string ended by ST", "\x1B]4;1;#aa0000\x1B\\", true},
    {"a string ended by BEL", "\x1B]4;1;?\a", true},
    {"an escape sequence",
     "\x1B"
     "7",
     true},
    {"inside a UTF-8 character", "\xE2\x96", false},
    {"after a UTF-8 character", "\xE2\x96\x84", true},
    {"a character cut short by another",
     "\xE2\x96"
     "a",
     true},
    {"CAN ends a control sequence", "\x1B[12\x18", true},
    {"and a string", "\x1B]4;1;#aa\x18", true},
    {"and a character", "\xE2\x18", true},
};

class SequenceBoundaries : public ::testing::TestWithParam<BoundaryCase> {};

TEST_P(SequenceBoundaries, AreWhereTheTerminalStandsBetweenTwo) {
    const BoundaryCase& c = GetParam();
    SequenceBoundary whole;
    whole.wrote({reinterpret_cast<const std::uint8_t*>(c.written.data()), c.written.size()});
    EXPECT_EQ(whole.atBoundary(), c.between);
    // Written a byte at a time, as a terminal that takes a little at a time takes it.
    SequenceBoundary byBytes;
    for (const char byte : c.written) byBytes.wrote({reinterpret_cast<const std::uint8_t*>(&byte), 1});
    EXPECT_EQ(byBytes.atBoundary(), c.between);
}

INSTANTIATE_TEST_SUITE_P(Written, SequenceBoundaries, ::testing::ValuesIn(BoundaryCases),
                         test_support::NamedAfter<&BoundaryCase::what>{});

}  // namespace
}  // namespace zem
