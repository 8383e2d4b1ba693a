// The colour forms a reported palette entry may take before it is ever written back.

#include "terminal/inquiry/reported_colour.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/case_names.h"

namespace zem {
namespace {

// Puts a table of strings through isReportedColour and expects a yes for the rgb: and # forms
// listed as colours and a no for the rest. Each row runs as a test of its own, reported under its
// description, so a further form needs only a further row.
struct FormCase {
    const char* what;
    std::string text;
    bool isColour;

    // GoogleTest finds this by argument lookup and prints the description in place of the struct's
    // raw bytes.
    friend void PrintTo(const FormCase& c, std::ostream* os) { *os << c.what; }
};

// What counts as a colour has three channels: after rgb: one to four hex digits each, not
// necessarily the same number; after # an equal one to four each, so 3, 6, 9 or 12 in all.
const FormCase FormCases[] = {
    {"xterm's 16-bit channels", "rgb:cdcd/0000/0000", true},
    {"rxvt-unicode's", "rgb:ff00/0000/0000", true},
    {"one digit a channel", "rgb:f/0/a", true},
    {"mixed widths", "rgb:f/00/abc", true},
    {"upper case digits", "rgb:CDCD/00FF/0000", true},
    {"hash and three digits", "#f0a", true},
    {"hash and six", "#ff00aa", true},
    {"hash and nine", "#fff000aaa", true},
    {"hash and twelve", "#ffff0000aaaa", true},
    {"five digits in a channel", "rgb:12345/0/0", false},
    {"an empty channel", "rgb:ff//00", false},
    {"two channels", "rgb:ff/00", false},
    {"four channels", "rgb:ff/00/00/00", false},
    {"a trailing slash", "rgb:ff/00/00/", false},
    {"no prefix", "ff/00/00", false},
    {"a colour name", "red", false},
    {"hash and four", "#abcd", false},
    {"hash and fifteen", "#fffff00000aaaaa", false},
    {"hash alone", "#", false},
    {"a query", "?", false},
    {"a query after an entry", "?;3;?", false},
    {"a control sequence after a colour", "rgb:0/0/0\x1B[2J", false},
    {"a terminator inside", "rgb:0/0/0\x1B\\\x1B]4;1;?", false},
    {"a space", "rgb:0/0/0 ", false},
    {"a sign", "rgb:+f/0/0", false},
    {"nothing", "", false},
};

class ReportedColourForm : public ::testing::TestWithParam<FormCase> {};

TEST_P(ReportedColourForm, IsTakenOnlyInTheFormsTerminalsReport) {
    EXPECT_EQ(isReportedColour(GetParam().text), GetParam().isColour);
}

INSTANTIATE_TEST_SUITE_P(Forms, ReportedColourForm, ::testing::ValuesIn(FormCases),
                         test_support::NamedAfter<&FormCase::what>{});

}  // namespace
}  // namespace zem
