// The questions put to the terminal in one write, and which replies are taken as their answers:
// only a well-formed answer to a question still owed, whenever it comes within the limit.

#include "terminal/inquiry/inquiry.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "support/case_names.h"

namespace zem {
namespace {

using Kind = TerminalReply::Kind;
using std::chrono::milliseconds;

// The inquiry is given its times by the caller, so no test sleeps or reads a clock. A start other
// than zero also shows whether a deadline is counted from the asking: owedUntil must be 5 ms plus
// the limit, not the limit alone.
constexpr TerminalInquiry::Nanoseconds Asked{milliseconds(5)};

// One reply, given to an inquiry that has just put its full set of questions. Whether it is taken
// and what it teaches are separate: a terminal that says it does not know a setting has answered,
// so its reply is taken and yet changes nothing in the answers.
struct ReplyCase {
    const char* what;
    TerminalReply reply;
    bool taken;
    // What the answers hold after it; nothing learned where absent.
    std::function<void(TerminalAnswers&)> learned;

    // GoogleTest finds this overload through the argument's type and prints a failing row by its
    // words. Without it the row would be shown as raw bytes.
    friend void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.what; }
};

// A reply must fit a question in both kind and content. Palette indexes run from 0 to 15, so 15 is
// taken and 16 refused. In a mode report the second number is the state: 1 set, 2 reset, 0
// unknown, 4 reset for good. So 1036;2 can be switched and is remembered, while 1036;4 is taken
// without effect. A cursor report must name row 2, where the probes are drawn. Its column less one
// is the cells moved: 2;2 is one cell, 2;3 two, and 2;9 fits neither encoding.
const ReplyCase ReplyCases[] = {
    {"a palette entry",
     {Kind::operatingSystemCommand, "4;1;rgb:cdcd/0000/0000"},
     true,
     [](TerminalAnswers& a) { a.palette[1] = "rgb:cdcd/0000/0000"; }},
    {"a palette entry in hash form",
     {Kind::operatingSystemCommand, "4;15;#ffffff"},
     true,
     [](TerminalAnswers& a) { a.palette[15] = "#ffffff"; }},
    {"typed text shaped like a palette query", {Kind::operatingSystemCommand, "4;1;?;3;?"}, false, {}},
    {"a palette entry with more after its colour", {Kind::operatingSystemCommand, "4;1;rgb:0/0/0;3;?"}, false, {}},
    {"a palette reply without its index", {Kind::operatingSystemCommand, "4;rgb:0000/0000/0000"}, false, {}},
    {"an entry past 15", {Kind::operatingSystemCommand, "4;16;rgb:0000/0000/0000"}, false, {}},
    {"a negative entry", {Kind::operatingSystemCommand, "4;-1;rgb:0000/0000/0000"}, false, {}},
    {"the default background, never asked", {Kind::operatingSystemCommand, "11;rgb:0000/0000/0000"}, false, {}},
    {"the name", {Kind::deviceControlString, ">|XTerm(379)"}, true, [](TerminalAnswers& a) { a.name = "XTerm(379)"; }},
    {"the cursor style", {Kind::deviceControlString, "1$r2 q"}, true, [](TerminalAnswers& a) { a.cursorStyle = 2; }},
    {"the cursor style as DEC terminals mark it valid",
     {Kind::deviceControlString, "0$r3 q"},
     true,
     [](TerminalAnswers& a) { a.cursorStyle = 3; }},
    {"a setting not known", {Kind::deviceControlString, "0$r"}, true, {}},
    {"a style past 6", {Kind::deviceControlString, "1$r7 q"}, true, {}},
    {"a style with more after it", {Kind::deviceControlString, "1$r2 q\x1B[2J"}, true, {}},
    {"another setting's answer", {Kind::deviceControlString, "1$r0m"}, true, {}},
    {"a string that answers nothing", {Kind::deviceControlString, "+q544e"}, false, {}},
    {"the secondary attributes",
     {Kind::secondaryDeviceAttributes, "41;379;0"},
     true,
     [](TerminalAnswers& a) { a.secondaryAttributes = "41;379;0"; }},
    {"blinking set", {Kind::modeReport, "12;1"}, true, [](TerminalAnswers& a) { a.cursorBlinking = true; }},
    {"blinking reset", {Kind::modeReport, "12;2"}, true, [](TerminalAnswers& a) { a.cursorBlinking = false; }},
    {"blinking fixed, nothing to put back", {Kind::modeReport, "12;4"}, true, {}},
    {"a mode never asked", {Kind::modeReport, "25;1"}, false, {}},
    {"Alt as an accented letter, ESC possible",
     {Kind::modeReport, "1036;2"},
     true,
     [](TerminalAnswers& a) { a.altSendsEscapeReset = true; }},
    {"Alt as ESC already", {Kind::modeReport, "1036;1"}, true, {}},
    {"Alt's mode not known to the terminal", {Kind::modeReport, "1036;0"}, true, {}},
    {"Alt's mode reset for good", {Kind::modeReport, "1036;4"}, true, {}},
    {"another mode next to Alt's, never asked", {Kind::modeReport, "1035;2"}, false, {}},
    {"the probe one cell on: UTF-8",
     {Kind::cursorPosition, "2;2"},
     true,
     [](TerminalAnswers& a) { a.encoding = TextEncoding::utf8; }},
    {"the probe two cells on: one byte a cell",
     {Kind::cursorPosition, "2;3"},
     true,
     [](TerminalAnswers& a) { a.encoding = TextEncoding::singleByte; }},
    {"the probe not where it was drawn", {Kind::cursorPosition, "2;9"}, true, {}},
    {"a report of another row", {Kind::cursorPosition, "1;5"}, false, {}},
    {"the primary attributes, last",
     {Kind::deviceAttributes, "64;1;2"},
     true,
     [](TerminalAnswers& a) { a.primaryAttributes = true; }},
};

class InquiryReply : public ::testing::TestWithParam<ReplyCase> {};

// Each row gets an inquiry of its own, so a question answered in one row is still owed in the
// next.
TEST_P(InquiryReply, IsTakenOnlyInItsQuestionsForm) {
    const ReplyCase& c = GetParam();
    TerminalInquiry inquiry;
    inquiry.ask({}, Asked);
    EXPECT_EQ(inquiry.take(c.reply, Asked + milliseconds(1)), c.taken);
    // Starts with nothing learned, and the row then fills in what it expects. Comparing the whole
    // object also catches a reply that is stored in a second, wrong field, or one that is refused
    // but leaves a trace.
    TerminalAnswers expected;
    // Rows that teach nothing hold an empty std::function, and calling an empty one throws
    // std::bad_function_call.
    if (c.learned) c.learned(expected);
    EXPECT_EQ(inquiry.answers(), expected);
}

INSTANTIATE_TEST_SUITE_P(Replies, InquiryReply, ::testing::ValuesIn(ReplyCases),
                         test_support::NamedAfter<&ReplyCase::what>{});

// Checks the bytes sent. The palette questions must open the string and the primary attributes
// must close it. For the queries between them their presence is checked, and for the probe also
// its exact sequence.
TEST(TerminalInquiry, AsksEveryEntryOnItsOwnThenTheRestAndTheAttributesLast) {
    TerminalInquiry inquiry;
    const std::string questions = inquiry.ask({}, Asked);
    std::string entries;
    for (int entry = 0; entry < TextColourCount; ++entry) entries += "\x1B]4;" + std::to_string(entry) + ";?\x1B\\";
    EXPECT_TRUE(questions.starts_with(entries));
    for (const char* query : {"\x1B[>q", "\x1B[>c", "\x1BP$q q\x1B\\", "\x1B[?12$p", "\x1B[?1036$p", "\x1B[6n"}) {
        EXPECT_NE(questions.find(query), std::string::npos) << query;
    }
    // ESC 7 saves the cursor, then each probe is drawn from row 2, column 1, and followed by its
    // own report request. Going back to column 1 before the block lets both reports be read from
    // the same origin. C3 A2 is the UTF-8 form of â, E2 96 84 that of the lower half block. The
    // octal \033 stops after three digits, so the 7 stays a character; after \x1B it would be read
    // as part of the hex number.
    EXPECT_NE(questions.find("\0337\x1B[2;1H\xC3\xA2\x1B[6n\x1B[2;1H\xE2\x96\x84\x1B[6n"), std::string::npos)
        << "the probe's character of neutral width at its place, its report, then the block's";
    // Three cells cover the widest probe: the block's three bytes where each byte takes a cell.
    // ESC 8 restores the position that ESC 7 saved, so it has to come after the erasing.
    EXPECT_NE(questions.find("\x1B[2;1H\x1B[3X\0338"), std::string::npos) << "the probes erased, the cursor put back";
    // The reply to this query ends the inquiry, so a question placed after it could no longer have
    // its answer taken.
    EXPECT_TRUE(questions.ends_with("\x1B[c"));
    EXPECT_EQ(TerminalInquiry().ask({.encoding = false}, Asked).find("\x1B[6n"), std::string::npos)
        << "no probe where the encoding is known";
}

// Follows an inquiry through its three states: nothing asked, questions owed, and closed by the
// primary attributes. The same palette reply is refused in the first and the last.
TEST(TerminalInquiry, NothingIsOwedBeforeTheQuestionsOrAfterTheLastAnswer) {
    TerminalInquiry inquiry;
    EXPECT_FALSE(inquiry.owedUntil());
    EXPECT_FALSE(inquiry.take({Kind::operatingSystemCommand, "4;1;rgb:cdcd/0000/0000"}, Asked))
        << "an answer to a question never put";
    inquiry.ask({}, Asked);
    // An assertion that stops the test, because the next statement dereferences the optional.
    ASSERT_TRUE(inquiry.awaited());
    EXPECT_EQ(inquiry.awaited()->cursorRow, TerminalInquiry::ProbeRow);
    // The attributes come first here, with every other question unanswered, and still close the
    // inquiry: a terminal that skips a question is not waited for.
    EXPECT_TRUE(inquiry.take({Kind::deviceAttributes, "1;2"}, Asked));
    EXPECT_FALSE(inquiry.owedUntil());
    EXPECT_FALSE(inquiry.awaited());
    EXPECT_FALSE(inquiry.take({Kind::operatingSystemCommand, "4;1;rgb:cdcd/0000/0000"}, Asked))
        << "after the attributes every answer is in";
    EXPECT_FALSE(inquiry.answers().palette[1]);
}

// Answering a question uses it up. A second reply for palette entry 1 is refused and the first
// colour stays.
TEST(TerminalInquiry, EachQuestionIsAnsweredOnce) {
    TerminalInquiry inquiry;
    inquiry.ask({}, Asked);
    EXPECT_TRUE(inquiry.take({Kind::operatingSystemCommand, "4;1;rgb:cdcd/0000/0000"}, Asked));
    EXPECT_FALSE(inquiry.take({Kind::operatingSystemCommand, "4;1;rgb:0000/0000/0000"}, Asked));
    EXPECT_TRUE(inquiry.take({Kind::cursorPosition, "2;2"}, Asked));
    // Cursor reports carry no mark of which probe they belong to, so their order decides. This 2;3
    // is read as the block being two cells wide, not as a terminal of one byte a cell.
    EXPECT_TRUE(inquiry.take({Kind::cursorPosition, "2;3"}, Asked)) << "the block's report, after the probe's";
    EXPECT_FALSE(inquiry.take({Kind::cursorPosition, "2;2"}, Asked));
    // The attributes have not come, so awaited still holds a value and may be dereferenced. What
    // is gone is the row, since both reports are in.
    EXPECT_FALSE(inquiry.awaited()->cursorRow) << "no report owed any more";
    EXPECT_EQ(inquiry.answers().palette[1], "rgb:cdcd/0000/0000");
    EXPECT_EQ(inquiry.answers().encoding, TextEncoding::utf8);
    EXPECT_EQ(inquiry.answers().ambiguousWide, true);
}

// The two reports: after the probe's character of neutral width, then after the block of
// ambiguous width.
struct WidthCase {
    const char* what;
    const char* probeReport;
    const char* blockReport;
    std::optional<TextEncoding> encoding;
    // Without a value where a byte takes a cell: the cursor then moves by the number of bytes
    // sent, which says nothing about how wide the character is.
    std::optional<bool> ambiguousWide;

    friend void PrintTo(const WidthCase& c, std::ostream* os) { *os << c.what; }
};

const WidthCase WidthCases[] = {
    {"UTF-8, ambiguous characters narrow", "2;2", "2;2", TextEncoding::utf8, false},
    // xterm -cjk_width: the probe's â is one cell all the same, the block two.
    {"UTF-8, ambiguous characters wide", "2;2", "2;3", TextEncoding::utf8, true},
    // The block's three bytes are three cells: nothing to tell of widths.
    {"one byte a cell", "2;3", "2;4", TextEncoding::singleByte, std::nullopt},
};

class ProbeWidths : public ::testing::TestWithParam<WidthCase> {};

// The reports must be given in the order in which the probes were drawn, because the block's
// column can be judged only once the first report has settled the encoding. From 2;2 and then 2;3
// follow UTF-8 and wide blocks.
TEST_P(ProbeWidths, TellTheEncodingThenTheWidthOfTheBlocks) {
    const WidthCase& c = GetParam();
    TerminalInquiry inquiry;
    inquiry.ask({}, Asked);
    EXPECT_TRUE(inquiry.take({Kind::cursorPosition, c.probeReport}, Asked));
    EXPECT_TRUE(inquiry.take({Kind::cursorPosition, c.blockReport}, Asked));
    EXPECT_EQ(inquiry.answers().encoding, c.encoding);
    EXPECT_EQ(inquiry.answers().ambiguousWide, c.ambiguousWide);
}

INSTANTIATE_TEST_SUITE_P(Reports, ProbeWidths, ::testing::ValuesIn(WidthCases),
                         test_support::NamedAfter<&WidthCase::what>{});

TEST(TerminalInquiry, TheLinuxConsoleIsAskedOnlyHowItDecodes) {
    TerminalInquiry inquiry;
    // Naming one member leaves the encoding question at its default, so the probe and the closing
    // attributes are still sent.
    const std::string questions = inquiry.ask({.capabilities = false}, Asked);
    EXPECT_EQ(questions.find("\x1B]"), std::string::npos) << "no OSC, which it would show";
    EXPECT_EQ(questions.find("\x1BP"), std::string::npos) << "no DCS";
    EXPECT_EQ(questions.find("\x1B[?1036$p"), std::string::npos) << "nothing asked of how Alt is sent";
    EXPECT_NE(questions.find("\x1B[6n"), std::string::npos);
    EXPECT_TRUE(questions.ends_with("\x1B[c"));
    // The form is right, but no palette question was put, so the reply is refused.
    EXPECT_FALSE(inquiry.take({Kind::operatingSystemCommand, "4;1;rgb:cdcd/0000/0000"}, Asked)) << "never asked";
    EXPECT_TRUE(inquiry.take({Kind::cursorPosition, "2;2"}, Asked));
}

TEST(TerminalInquiry, NoReportIsOwedWithoutTheProbe) {
    TerminalInquiry inquiry;
    inquiry.ask({.encoding = false}, Asked);
    // Other questions are still owed, so awaited has a value here; only its cursor row is absent.
    EXPECT_FALSE(inquiry.awaited()->cursorRow);
    EXPECT_FALSE(inquiry.take({Kind::cursorPosition, "2;2"}, Asked));
}

// Two limits are kept apart: how long answers are waited for, which each answer taken extends, and
// how long they are accepted, which ends with the primary attributes.
TEST(TerminalInquiry, AnswersAreAwaitedUntilNoneHasComeForTheLimitAndTakenLaterStill) {
    const TerminalInquiry::Nanoseconds limit = TerminalInquiry::AnswerLimit;
    TerminalInquiry inquiry;
    inquiry.ask({}, Asked);
    EXPECT_EQ(inquiry.owedUntil(), Asked + limit);
    // One answer just within the limit moves it on from there.
    const TerminalInquiry::Nanoseconds late = Asked + limit - milliseconds(1);
    EXPECT_TRUE(inquiry.take({Kind::operatingSystemCommand, "4;0;rgb:0000/0000/0000"}, late));
    // The wait now runs from this answer and not from the asking: 5 ms, plus the limit less 1 ms,
    // plus the limit again.
    EXPECT_EQ(inquiry.owedUntil(), late + limit);
    EXPECT_TRUE(inquiry.owes(late + limit - milliseconds(1)));
    // The deadline itself is outside the wait: still owed 1 ms before it, no longer owed exactly
    // on it.
    EXPECT_FALSE(inquiry.owes(late + limit));
    // No longer waited for, but an answer to a question asked is still its answer.
    EXPECT_TRUE(inquiry.take({Kind::operatingSystemCommand, "4;1;rgb:cdcd/0000/0000"}, late + limit * 2));
    EXPECT_EQ(inquiry.answers().palette[1], "rgb:cdcd/0000/0000");
    // Until the last answer: after the attributes nothing more is taken.
    EXPECT_TRUE(inquiry.take({Kind::deviceAttributes, "1;2"}, late + limit * 2));
    // Refused because of the attributes just taken, not because of the time: entry 1 was accepted
    // at this same moment.
    EXPECT_FALSE(inquiry.take({Kind::operatingSystemCommand, "4;2;rgb:0000/cdcd/0000"}, late + limit * 2));
    EXPECT_FALSE(inquiry.answers().palette[2]);
}

}  // namespace
}  // namespace zem
