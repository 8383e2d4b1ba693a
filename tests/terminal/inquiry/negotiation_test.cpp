// What the run asks a terminal, and when it knows enough to decode keys and draw: nothing is
// asked of a terminal whose answers nobody reads, the encoding is asked only where the command
// line left it open, and the encoding is known once it is chosen, answered or given up.

#include "terminal/inquiry/negotiation.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace zem {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

constexpr nanoseconds Start{milliseconds(7)};
constexpr std::string_view PaletteQuery = "\x1B]4;0;?";
constexpr std::string_view CursorReport = "\x1B[6n";
constexpr std::string_view PrimaryAttributes = "\x1B[c";

struct StartCase {
    const char* name;
    bool answersAreRead;
    std::optional<TextEncoding> chosen;
    const char* term;
    bool asksCapabilities;
    bool asksEncoding;

    friend void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }
};

const StartCase StartCases[] = {
    {"KeysFromTheTerminalEverythingAsked", true, std::nullopt, "xterm-256color", true, true},
    {"AnEncodingChosenIsNotAsked", true, TextEncoding::codePage437, "xterm-256color", true, false},
    {"TheLinuxConsoleIsAskedOnlyItsEncoding", true, std::nullopt, "linux", false, true},
    {"TheLinuxConsoleWithItsEncodingChosenIsAskedNothing", true, TextEncoding::utf8, "linux", false, false},
    // Its answers would come back on a terminal that nobody reads, and be left to the shell.
    {"AnswersReadByNobodyNothingAsked", false, std::nullopt, "xterm-256color", false, false},
};

class NegotiationStartTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(NegotiationStartTest, AsksWhatItCanReadTheAnswersTo) {
    const StartCase& c = GetParam();
    Negotiation negotiation({.answersAreRead = c.answersAreRead,
                             .chosenEncoding = c.chosen,
                             .localeEncoding = TextEncoding::utf8,
                             .environment = {.term = c.term}});
    const std::string questions = negotiation.start(Start);
    EXPECT_EQ(questions.find(PaletteQuery) != std::string::npos, c.asksCapabilities);
    EXPECT_EQ(questions.find(CursorReport) != std::string::npos, c.asksEncoding);
    const bool asks = c.asksCapabilities || c.asksEncoding;
    EXPECT_EQ(questions.ends_with(PrimaryAttributes), asks) << "every answer is in once the primary attributes are";
    EXPECT_EQ(negotiation.owes(Start), asks);
    // Nothing is drawn before the answers for a moment at most, and at once where none is owed.
    EXPECT_EQ(negotiation.firstFrameBy(), asks ? Start + Negotiation::AnswerTimeout : Start);
    EXPECT_EQ(negotiation.encodingKnown(Start), !c.asksEncoding);
}

INSTANTIATE_TEST_SUITE_P(Starts, NegotiationStartTest, ::testing::ValuesIn(StartCases),
                         [](const ::testing::TestParamInfo<StartCase>& c) { return std::string(c.param.name); });

Negotiation askingXterm() {
    return Negotiation({.answersAreRead = true,
                        .chosenEncoding = std::nullopt,
                        .localeEncoding = TextEncoding::singleByte,
                        .environment = {.term = "xterm-256color"}});
}

TEST(NegotiationTest, TheEncodingIsTheLocalesUntilTheTerminalSaysAndTheTerminalsOnceItHas) {
    Negotiation negotiation = askingXterm();
    negotiation.start(Start);
    EXPECT_EQ(negotiation.encoding(), TextEncoding::singleByte);
    // The probe's character moved the cursor one column: the terminal decodes UTF-8.
    std::vector<TerminalReply> replies{{TerminalReply::Kind::cursorPosition, "2;2"}};
    negotiation.take(replies, Start + milliseconds(20));
    EXPECT_TRUE(replies.empty()) << "taken";
    EXPECT_TRUE(negotiation.encodingKnown(Start + milliseconds(20)));
    EXPECT_EQ(negotiation.encoding(), TextEncoding::utf8);
}

TEST(NegotiationTest, AnswersGivenUpLeaveTheEncodingKnownAsTheLocalesAndTypedLookAlikesAreNoAnswer) {
    Negotiation negotiation = askingXterm();
    negotiation.start(Start);
    std::vector<TerminalReply> typed{{TerminalReply::Kind::operatingSystemCommand, "4;1;?"}};
    negotiation.take(typed, Start + milliseconds(1));
    EXPECT_EQ(negotiation.profile().reportedPalette[1], std::nullopt) << "a query typed back is no answer";
    const nanoseconds givenUp = *negotiation.owedUntil();
    EXPECT_FALSE(negotiation.encodingKnown(givenUp - milliseconds(1)));
    EXPECT_TRUE(negotiation.encodingKnown(givenUp));
    EXPECT_EQ(negotiation.encoding(), TextEncoding::singleByte);
}

}  // namespace
}  // namespace zem
