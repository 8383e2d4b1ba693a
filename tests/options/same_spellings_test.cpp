// zemapp and zemview read their arguments the one way: a spelling that asks one of them for its
// help or its version asks the other too, and one that either refuses, both refuse in the same
// words.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "program/command_line.h"
#include "program/messages.h"
#include "support/case_names.h"
#include "viewer/command_line.h"

namespace zem {
namespace {

enum class Treatment { help, version, refused };

struct SpellingCase {
    const char* what;
    std::vector<std::string_view> arguments;
    Treatment treatment;
    std::string_view refused{};  // the argument named, where it is refused

    friend void PrintTo(const SpellingCase& c, std::ostream* os) { *os << c.what; }
};

const SpellingCase SpellingCases[] = {
    {"short help", {"-h"}, Treatment::help},
    {"long help", {"--help"}, Treatment::help},
    {"version", {"--version"}, Treatment::version},
    {"the first question counts", {"-h", "--version"}, Treatment::help},
    {"the first question counts the other way", {"--version", "-h"}, Treatment::version},
    {"an unknown option", {"-x"}, Treatment::refused, "-x"},
    {"help in capitals", {"-H"}, Treatment::refused, "-H"},
    {"help run together", {"-hh"}, Treatment::refused, "-hh"},
    {"help abbreviated", {"--he"}, Treatment::refused, "--he"},
    {"help with a value", {"--help=yes"}, Treatment::refused, "--help=yes"},
    {"version with a value", {"--version=1"}, Treatment::refused, "--version=1"},
    {"a question then an unknown option", {"--help", "--colour"}, Treatment::refused, "--colour"},
};

// The words zemapp refuses an argument with, without its name and its line's end.
std::string zemappRefusal(std::string_view argument) {
    std::string words = unknownArgumentMessage(argument);
    const std::string_view name = "zemapp: ";
    EXPECT_TRUE(words.starts_with(name) && words.ends_with('\n')) << words;
    return words.substr(name.size(), words.size() - name.size() - 1);
}

class SameSpelling : public ::testing::TestWithParam<SpellingCase> {};

TEST_P(SameSpelling, MeansTheSameToBothPrograms) {
    const SpellingCase& c = GetParam();
    const auto zemapp = readCommandLine(c.arguments);
    const auto zemview = parseCommandLine(c.arguments);
    if (c.treatment == Treatment::refused) {
        const auto* unknown = std::get_if<UnknownArgument>(&zemapp);
        ASSERT_NE(unknown, nullptr);
        EXPECT_EQ(unknown->argument, c.refused);
        const auto* usage = std::get_if<UsageError>(&zemview);
        ASSERT_NE(usage, nullptr);
        EXPECT_EQ(usage->message, zemappRefusal(c.refused));
        return;
    }
    const auto* line = std::get_if<CommandLine>(&zemapp);
    ASSERT_NE(line, nullptr);
    const auto* options = std::get_if<ViewerOptions>(&zemview);
    ASSERT_NE(options, nullptr) << std::get<UsageError>(zemview).message;
    const bool help = c.treatment == Treatment::help;
    EXPECT_EQ(line->request, help ? ProgramRequest::showHelp : ProgramRequest::showVersion);
    EXPECT_EQ(options->request, help ? ViewerRequest::help : ViewerRequest::version);
}

INSTANTIATE_TEST_SUITE_P(Cases, SameSpelling, ::testing::ValuesIn(SpellingCases),
                         test_support::NamedAfter<&SpellingCase::what>{});

}  // namespace
}  // namespace zem
