// The built program on a pseudo-terminal that answers like xterm: where the terminal reports
// that it sends Alt with a letter as an accented letter (mode 1036, metaSendsEscape, reset), the
// run asks it to send ESC and the letter instead, the way the DOS keyboard's Alt keys are read,
// and puts the mode back at the end. A terminal that reports it set, or says nothing of it, is
// left alone.

#include <gtest/gtest.h>

#include <string>

#include "support/case_names.h"
#include "support/program_run.h"
#include "support/temp_directory.h"
#include "support/terminal_run.h"
#include "testbed/answering_terminals.h"

namespace zem {
namespace {

using test_support::TempDirectory;

constexpr std::string_view SetAltSendsEscape = "\x1B[?1036h";
constexpr std::string_view ResetAltSendsEscape = "\x1B[?1036l";
const std::string DeviceAttributes(testbed::Xterm.primaryAttributes);

std::size_t countOf(const std::string& text, std::string_view piece) {
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++count;
    return count;
}

struct AltModeCase {
    const char* what;
    std::string answer;
    bool asked;

    friend void PrintTo(const AltModeCase& c, std::ostream* os) { *os << c.what; }
};

class AltKeyMode : public test_support::BuiltProgramTest, public ::testing::WithParamInterface<AltModeCase> {
protected:
    TempDirectory directory;
};

TEST_P(AltKeyMode, IsAskedForWhereItWasReportedResetAndPutBack) {
    const AltModeCase& c = GetParam();
    const auto result = test_support::runOnTerminal(
        {.program = program, .directory = directory.path(), .keys = "x" + std::string(27, '\r'), .answer = c.answer});
    EXPECT_EQ(result.exitStatus, 0);
    const std::size_t asked = result.written.find(SetAltSendsEscape);
    const std::size_t putBack = result.written.rfind(ResetAltSendsEscape);
    if (!c.asked) {
        EXPECT_EQ(asked, std::string::npos);
        EXPECT_EQ(putBack, std::string::npos);
        return;
    }
    EXPECT_EQ(countOf(result.written, SetAltSendsEscape), 1u);
    EXPECT_EQ(countOf(result.written, ResetAltSendsEscape), 1u);
    ASSERT_NE(putBack, std::string::npos);
    EXPECT_LT(asked, putBack);
    EXPECT_GT(asked, result.written.find(test_support::DeviceAttributesRequest))
        << "asked once the terminal had answered";
}

INSTANTIATE_TEST_SUITE_P(Reports, AltKeyMode,
                         ::testing::Values(AltModeCase{"reported reset", "\x1B[?1036;2$y" + DeviceAttributes, true},
                                           AltModeCase{"reported set", "\x1B[?1036;1$y" + DeviceAttributes, false},
                                           AltModeCase{"not known to the terminal", "\x1B[?1036;0$y" + DeviceAttributes,
                                                       false},
                                           AltModeCase{"no report", DeviceAttributes, false}),
                         test_support::NamedAfter<&AltModeCase::what>{});

}  // namespace
}  // namespace zem
