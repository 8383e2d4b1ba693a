// How the terminal's answers end, and what becomes of the keys typed around them: ST and BEL
// end an answer, and so does the lone ESC that rxvt-unicode ends each of its palette answers
// with, when the next ESC or nothing follows it. An answer never becomes keys, and a key
// typed next to one is still a key.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_names.h"
#include "terminal/input/input_decoder.h"
#include "terminal/inquiry/inquiry.h"
#include "terminal/inquiry/profile.h"

namespace zem {

// Found by the failure messages through the reply's namespace; this file's own.
static void PrintTo(const TerminalReply& reply, std::ostream* os) {
    *os << static_cast<int>(reply.kind) << ":" << ::testing::PrintToString(reply.body);
}

namespace {

using std::chrono::milliseconds;
using Kind = TerminalReply::Kind;

std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string extended(char scanCode) { return std::string(1, '\0') + scanCode; }

// How rxvt-unicode answers the query of all 16 palette entries and the device attributes:
// each entry's answer ends in ESC alone.
std::string rxvtPaletteAnswers() {
    std::string answers;
    for (int index = 0; index < 16; ++index) {
        answers += "\x1B]4;" + std::to_string(index) + ";rgb:" + (index == 1 ? "cdcd" : "0000") + "/0000/0000\x1B";
    }
    return answers;
}

std::vector<TerminalReply> rxvtPaletteReplies() {
    std::vector<TerminalReply> replies;
    for (int index = 0; index < 16; ++index) {
        replies.push_back({Kind::operatingSystemCommand,
                           "4;" + std::to_string(index) + ";rgb:" + (index == 1 ? "cdcd" : "0000") + "/0000/0000"});
    }
    return replies;
}

struct TimedBytes {
    int at;  // ms
    std::string bytes;
};

struct AnswerCase {
    std::string what;
    std::vector<TimedBytes> sent;
    std::string keys;
    std::vector<TerminalReply> replies;

    friend void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.what; }
};

std::vector<TerminalReply> with(std::vector<TerminalReply> replies, const TerminalReply& last) {
    replies.push_back(last);
    return replies;
}

const TerminalReply PaletteZero{Kind::operatingSystemCommand, "4;0;rgb:0000/0000/0000"};
const TerminalReply RxvtAttributes{Kind::deviceAttributes, "1;2"};
const std::string LoneEscapeAnswer = "\x1B]4;0;rgb:0000/0000/0000\x1B";

const AnswerCase AnswerCases[] = {
    {"rxvt's palette answers and its device attributes",
     {{0, rxvtPaletteAnswers() + "\x1B[?1;2c"}},
     "",
     with(rxvtPaletteReplies(), RxvtAttributes)},
    {"rxvt's answers arriving in pieces",
     {{0, rxvtPaletteAnswers().substr(0, 200)}, {3, rxvtPaletteAnswers().substr(200)}},
     "",
     rxvtPaletteReplies()},
    {"an answer ended by ESC alone and nothing after it", {{0, LoneEscapeAnswer}}, "", {PaletteZero}},
    {"Escape typed right after an answer that ended in ESC alone",
     {{0, LoneEscapeAnswer}, {10, "\x1B"}},
     "\x1B",
     {PaletteZero}},
    {"a key typed once the timeout has passed", {{0, LoneEscapeAnswer}, {60, "a"}}, "a", {PaletteZero}},
    {"a cursor key right after an answer that ended in ESC alone",
     {{0, LoneEscapeAnswer}, {10, "\x1B[A"}},
     extended('\x48'),
     {PaletteZero}},
    {"Escape typed right before an answer",
     {{0, "\x1B"}, {10, "\x1B]4;0;rgb:0000/0000/0000\x1B\\"}},
     "\x1B",
     {PaletteZero}},
    {"Escape typed right before the device attributes", {{0, "\x1B"}, {10, "\x1B[?1;2c"}}, "\x1B", {RxvtAttributes}},
    {"an answer ended by BEL, then Escape", {{0, "\x1B]4;0;rgb:0000/0000/0000\x07\x1B"}}, "\x1B", {PaletteZero}},
    {"an answer ended by ST, then Escape", {{0, "\x1B]4;0;rgb:0000/0000/0000\x1B\\\x1B"}}, "\x1B", {PaletteZero}},
    {"a name answer ended by ESC alone", {{0, "\x1BP>|name\x1B"}}, "", {{Kind::deviceControlString, ">|name"}}},
    // A terminal writes each answer whole: one cut by a key was typed, and is keys.
    {"a string cut by a key is the keys it was", {{0, "\x1B]4;0;rgb\x1B[B"}}, "4;0;rgb" + extended('\x50'), {}},
    {"Alt+] with nothing after it", {{0, "\x1B]"}}, "", {}},
};

class AnswerEndingTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(AnswerEndingTest, AnswersStayAnswersAndKeysStayKeys) {
    const AnswerCase& c = GetParam();
    TerminalInputDecoder decoder;
    DecodedInput out;
    for (const TimedBytes& piece : c.sent) decoder.feed(bytesOf(piece.bytes), milliseconds(piece.at), out);
    decoder.expire(milliseconds(1000), out);
    EXPECT_EQ(std::string(out.keys.begin(), out.keys.end()), c.keys);
    EXPECT_EQ(out.replies, c.replies);
    EXPECT_EQ(decoder.deadline(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Endings, AnswerEndingTest, ::testing::ValuesIn(AnswerCases),
                         test_support::NamedAfter<&AnswerCase::what>{});

TEST(AnswerEnding, AnAnswerEndedByEscapeAloneIsHandedOnOnceTheTimeoutPasses) {
    TerminalInputDecoder decoder;
    DecodedInput out;
    decoder.feed(bytesOf(LoneEscapeAnswer), milliseconds(0), out);
    EXPECT_TRUE(out.replies.empty()) << "an ST may still follow";
    EXPECT_EQ(decoder.deadline(), milliseconds(50));
    decoder.expire(milliseconds(49), out);
    EXPECT_TRUE(out.replies.empty());
    decoder.expire(milliseconds(50), out);
    EXPECT_EQ(out.replies, std::vector<TerminalReply>{PaletteZero});
    EXPECT_TRUE(out.keys.empty());
}

TEST(AnswerEnding, RxvtIsSeenToHaveAPalette) {
    TerminalInquiry inquiry;
    inquiry.ask({}, TerminalInquiry::Nanoseconds(0));
    TerminalInputDecoder decoder;
    decoder.awaitAnswers(inquiry.awaited());
    DecodedInput out;
    decoder.feed(bytesOf(rxvtPaletteAnswers() + "\x1B[?1;2c"), milliseconds(0), out);
    for (const TerminalReply& reply : out.replies) inquiry.take(reply, TerminalInquiry::Nanoseconds(0));
    const TerminalProfile profile = chooseProfile({.term = "rxvt-unicode-256color"}, inquiry.answers());
    EXPECT_EQ(profile.colourMode, ColourMode::palette);
    EXPECT_EQ(profile.reportedPalette[1], "rgb:cdcd/0000/0000");
    EXPECT_EQ(profile.reportedPalette[15], "rgb:0000/0000/0000");
}

}  // namespace
}  // namespace zem
