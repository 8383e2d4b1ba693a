// The one reading of arguments both programs share: each spelling of an option and of its
// value, operands and "--" where a program takes them and refused where it does not, and the
// first argument that cannot be read, as it was given.

#include "options/argument_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "support/case_names.h"

namespace zem {
namespace {

// Runs readArguments over a table of argument lists and checks the options, the operands and the
// first fault it returns. Asked and Spellings play the part of a program's own options. Each row
// of ReadingCases becomes one test, and whatever a row leaves out is expected to be empty. A fault
// ends the reading but does not discard what came before it, so rows with a fault still list the
// options already read.
enum class Asked { help, version, encoding };

// GoogleTest finds this by argument-dependent lookup when a comparison fails. The value is printed
// in quotes, so that an empty one can still be seen.
void PrintTo(const GivenOption<Asked>& given, std::ostream* os) {
    *os << given.spelling << "=" << ::testing::PrintToString(given.value);
}

// The third field marks an option that takes a value; left out, the option takes none. Several
// spellings may share one meaning, as -e and --encoding do.
constexpr OptionSpelling<Asked> Spellings[] = {
    {"-h", Asked::help},           {"--help", Asked::help},
    {"--version", Asked::version}, {"--encoding", Asked::encoding, true},
    {"-e", Asked::encoding, true},
};

using Kind = ArgumentFault::Kind;

// The defaulted members let a row stop early, but they are filled in order: a row with a fault and
// no options must still give {} for the options and the operands.
struct ReadingCase {
    const char* what;
    std::vector<std::string_view> arguments;
    Operands operands;
    std::vector<GivenOption<Asked>> options{};
    std::vector<std::string_view> operandsRead{};
    std::optional<ArgumentFault> fault{};

    // Shows a failing case by its description instead of a dump of its bytes.
    friend void PrintTo(const ReadingCase& c, std::ostream* os) { *os << c.what; }
};

constexpr auto Taken = Operands::taken;
constexpr auto Refused = Operands::refused;

// An option that takes no value is expected with an empty one, the same value that "--encoding="
// gives.
const GivenOption<Asked> ShortHelp{Asked::help, "-h", ""};
const GivenOption<Asked> LongHelp{Asked::help, "--help", ""};
const GivenOption<Asked> Version{Asked::version, "--version", ""};

// The parameters run value first, then spelling, the reverse of the fields they fill, so that the
// spelling can default to the long one.
GivenOption<Asked> encoding(std::string_view value, std::string_view spelling = "--encoding") {
    return {Asked::encoding, spelling, value};
}

// A value option takes the next argument unexamined: in --encoding --help --version, --help
// becomes the value and reading goes on at --version. Likewise "--" straight after --encoding is a
// value and ends nothing, so the -h behind it is still an option. Elsewhere "--" depends on the
// operands setting: where they are taken it makes the rest operands, a second "--" included, and
// where they are refused it is itself the fault.
const ReadingCase ReadingCases[] = {
    {"nothing", {}, Refused},
    {"a short spelling", {"-h"}, Refused, {ShortHelp}},
    {"a long spelling", {"--help"}, Refused, {LongHelp}},
    {"each option in the order given", {"--version", "-h", "--help"}, Refused, {Version, ShortHelp, LongHelp}},
    {"a value as the next argument", {"--encoding", "cp437"}, Refused, {encoding("cp437")}},
    {"a value joined by an equals sign", {"--encoding=cp437"}, Refused, {encoding("cp437")}},
    {"an empty value joined", {"--encoding="}, Refused, {encoding("")}},
    {"a value joined keeps its own equals signs", {"--encoding=a=b"}, Refused, {encoding("a=b")}},
    {"the next argument is the value whatever it holds",
     {"--encoding", "--help", "--version"},
     Refused,
     {encoding("--help"), Version}},
    {"the end of options as a value", {"--encoding", "--", "-h"}, Taken, {encoding("--"), ShortHelp}},
    {"a short option's value as the next argument", {"-e", "utf-8"}, Refused, {encoding("utf-8", "-e")}},
    {"no value joined to a short option",
     {"-e=utf-8"},
     Refused,
     {},
     {},
     ArgumentFault{Kind::unknownOption, "-e=utf-8"}},
    {"a value missing at the end",
     {"--help", "--encoding"},
     Refused,
     {LongHelp},
     {},
     ArgumentFault{Kind::missingValue, "--encoding"}},
    {"a short option's value missing", {"-e"}, Taken, {}, {}, ArgumentFault{Kind::missingValue, "-e"}},
    {"an unknown option", {"-x"}, Taken, {}, {}, ArgumentFault{Kind::unknownOption, "-x"}},
    {"no abbreviation", {"--he"}, Taken, {}, {}, ArgumentFault{Kind::unknownOption, "--he"}},
    {"no longer name", {"--helper"}, Taken, {}, {}, ArgumentFault{Kind::unknownOption, "--helper"}},
    {"no letter case folded", {"-H"}, Taken, {}, {}, ArgumentFault{Kind::unknownOption, "-H"}},
    {"no short options run together", {"-hh"}, Taken, {}, {}, ArgumentFault{Kind::unknownOption, "-hh"}},
    {"no value for an option that takes none",
     {"--help=yes"},
     Taken,
     {},
     {},
     ArgumentFault{Kind::unknownOption, "--help=yes"}},
    {"control bytes kept as given",
     {"-\x1B]0;owned\x07"},
     Taken,
     {},
     {},
     ArgumentFault{Kind::unknownOption, "-\x1B]0;owned\x07"}},
    {"the first fault ends the reading",
     {"--help", "-x", "--version", "-y"},
     Taken,
     {LongHelp},
     {},
     ArgumentFault{Kind::unknownOption, "-x"}},
    {"operands among options", {"a.app", "-", "--help", "b.app"}, Taken, {LongHelp}, {"a.app", "-", "b.app"}},
    {"an empty operand", {""}, Taken, {}, {""}},
    {"every argument after the end of options an operand",
     {"--", "--help", "-", "-x", "--"},
     Taken,
     {},
     {"--help", "-", "-x", "--"}},
    {"options before the end of options", {"-h", "--", "-h"}, Taken, {ShortHelp}, {"-h"}},
    {"no operand where none is taken", {"a.app"}, Refused, {}, {}, ArgumentFault{Kind::unknownOption, "a.app"}},
    {"no standard input where no operand is taken", {"-"}, Refused, {}, {}, ArgumentFault{Kind::unknownOption, "-"}},
    {"no empty argument where no operand is taken", {""}, Refused, {}, {}, ArgumentFault{Kind::unknownOption, ""}},
    {"no end of options where no operand is taken",
     {"--", "-h"},
     Refused,
     {},
     {},
     ArgumentFault{Kind::unknownOption, "--"}},
};

class ArgumentReading : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(ArgumentReading, GivesTheOptionsAndOperandsUpToTheFirstFault) {
    const ReadingCase& c = GetParam();
    const ReadArguments<Asked> read = readArguments<Asked>(c.arguments, Spellings, c.operands);
    // Compared for rows with a fault too: --help -x --version -y must give --help alone, with
    // nothing from behind -x.
    EXPECT_EQ(read.options, c.options);
    EXPECT_EQ(read.operands, c.operandsRead);
    // This has to stop the test on a mismatch, because the lines below dereference read.fault
    // after looking only at c.fault.
    ASSERT_EQ(read.fault.has_value(), c.fault.has_value());
    if (c.fault) {
        EXPECT_EQ(read.fault->kind, c.fault->kind);
        // The argument is expected whole, "--help=yes" and not just "--help"; for a missing value
        // it is the option left without one.
        EXPECT_EQ(read.fault->argument, c.fault->argument);
    }
}

// Test names come from the descriptions, and GoogleTest needs them distinct within a suite, so a
// new row needs a description of its own.
INSTANTIATE_TEST_SUITE_P(Cases, ArgumentReading, ::testing::ValuesIn(ReadingCases),
                         test_support::NamedAfter<&ReadingCase::what>{});

}  // namespace
}  // namespace zem
