// The input decoder while the terminal still owes answers, on a virtual clock: an answer split
// by a slow line waits for its rest past the Escape timeout, a typed Escape is only delayed,
// mode and cursor reports are answers, and a cursor report is one only where it is awaited.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/case_names.h"
#include "terminal/input/input_decoder.h"

namespace zem {
namespace {

using std::chrono::milliseconds;
using Kind = TerminalReply::Kind;

// The span only points into the string, so the string has to outlive it. A temporary passed inside
// a feed call lives until that whole expression ends, which is long enough for the call.
std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string keysOf(const DecodedInput& input) { return std::string(input.keys.begin(), input.keys.end()); }

// The answers are owed until a second in, the probe's report for row 2.
const AwaitedAnswers OwedForASecond{milliseconds(1000), 2};

struct PiecesCase {
    const char* what;
    std::string bytes;
    // Must be at least 1, since the test's loop advances by it and would never end on 0.
    std::size_t pieceBytes;
    // Each row's gap is longer than the 50 ms Escape timeout, so without awaited answers the
    // decoder would settle the held piece before its rest came.
    milliseconds gap;
    std::vector<TerminalReply> replies;

    friend void PrintTo(const PiecesCase& c, std::ostream* os) { *os << c.what; }
};

// The second row shows how a cut is chosen: its first answer is 15 bytes long, so a 16-byte piece
// ends on the ESC of the next one, which then stands alone for 100 ms just as a typed Escape
// would. The slowest row is the attributes, 14 bytes at 70 ms each from 10 ms on, so its last byte
// comes at 920 ms. A new row must likewise end before the answers are given up at 1000 ms.
const PiecesCase PiecesCases[] = {
    {"a palette answer in 7-byte pieces 60 ms apart",
     "\x1B]4;1;rgb:cdcd/0000/0000\x1B\\",
     7,
     milliseconds(60),
     {{Kind::operatingSystemCommand, "4;1;rgb:cdcd/0000/0000"}}},
    {"cut after its ESC",
     "\x1B]4;1;#cd0000\x1B\\\x1B]4;2;#00cd00\x1B\\",
     16,
     milliseconds(100),
     {{Kind::operatingSystemCommand, "4;1;#cd0000"}, {Kind::operatingSystemCommand, "4;2;#00cd00"}}},
    {"the attributes a byte at a time",
     "\x1B[?64;1;2;6;9c",
     1,
     milliseconds(70),
     {{Kind::deviceAttributes, "64;1;2;6;9"}}},
    {"a mode report", "\x1B[?12;2$y", 3, milliseconds(55), {{Kind::modeReport, "12;2"}}},
    {"the cursor's style", "\x1BP1$r2 q\x1B\\", 4, milliseconds(80), {{Kind::deviceControlString, "1$r2 q"}}},
    {"the probe's report", "\x1B[2;3R", 2, milliseconds(90), {{Kind::cursorPosition, "2;3"}}},
};

class AnswerInPieces : public ::testing::TestWithParam<PiecesCase> {};

TEST_P(AnswerInPieces, WaitsForItsRestWhileAnswersAreOwed) {
    const PiecesCase& c = GetParam();
    TerminalInputDecoder decoder;
    decoder.awaitAnswers(OwedForASecond);
    DecodedInput out;
    milliseconds time{10};
    for (std::size_t at = 0; at < c.bytes.size(); at += c.pieceBytes) {
        // Gives the decoder a chance to settle what it holds one millisecond before the next
        // piece. With a 55 ms gap that is 54 ms after the last byte, already past the Escape
        // timeout. In the first round nothing is held yet.
        decoder.expire(time - milliseconds(1), out);
        decoder.feed(bytesOf(c.bytes.substr(at, c.pieceBytes)), time, out);
        time += c.gap;
    }
    EXPECT_EQ(out.replies, c.replies);
    EXPECT_EQ(keysOf(out), "");
}

INSTANTIATE_TEST_SUITE_P(Answers, AnswerInPieces, ::testing::ValuesIn(PiecesCases),
                         test_support::NamedAfter<&PiecesCase::what>{});

// The end of the wait is checked from both sides: at 999 ms the ESC is still held, at 1000 ms it
// is given as a key. The Escape timeout alone would have given it at 60 ms.
TEST(AwaitedAnswers, APieceHeldWhenTheyAreGivenUpSettlesThen) {
    TerminalInputDecoder decoder;
    decoder.awaitAnswers(OwedForASecond);
    DecodedInput out;
    decoder.feed(bytesOf("\x1B"), milliseconds(10), out);
    EXPECT_EQ(decoder.deadline(), OwedForASecond.until) << "not at the Escape timeout";
    decoder.expire(OwedForASecond.until - milliseconds(1), out);
    EXPECT_EQ(keysOf(out), "");
    decoder.expire(OwedForASecond.until, out);
    EXPECT_EQ(keysOf(out), "\x1B") << "a typed Escape comes late, but comes";
}

TEST(AwaitedAnswers, AnEscapeTypedAheadOfAnAnswerIsStillTheEscapeKey) {
    TerminalInputDecoder decoder;
    decoder.awaitAnswers(OwedForASecond);
    DecodedInput out;
    decoder.feed(bytesOf("\x1B"), milliseconds(10), out);
    // The held ESC could also be the Alt that rxvt puts ahead of a key's sequence. What follows
    // turns out to be an answer and not a key, so the ESC is given as a key of its own and the
    // answer stays whole.
    decoder.feed(bytesOf("\x1B[?1;2c"), milliseconds(300), out);
    EXPECT_EQ(keysOf(out), "\x1B");
    EXPECT_EQ(out.replies, (std::vector<TerminalReply>{{Kind::deviceAttributes, "1;2"}}));
}

TEST(AwaitedAnswers, NothingOwedTheEscapeTimeoutHolds) {
    TerminalInputDecoder decoder;
    decoder.awaitAnswers(std::nullopt);
    DecodedInput out;
    decoder.feed(bytesOf("\x1B"), milliseconds(10), out);
    EXPECT_EQ(decoder.deadline(), milliseconds(10) + TerminalInputDecoder::EscapeTimeout);
    // 60 ms is the 10 ms of the feed plus the 50 ms timeout, the very moment of the deadline, and
    // expiry includes that moment.
    decoder.expire(milliseconds(60), out);
    EXPECT_EQ(keysOf(out), "\x1B");
}

struct CursorReportCase {
    const char* what;
    std::optional<AwaitedAnswers> awaited;
    milliseconds at;
    std::string sent;
    bool isAnswer;
    // The key it is where it is none; the key decoder's to say where absent.
    std::optional<std::string> keys;

    friend void PrintTo(const CursorReportCase& c, std::ostream* os) { *os << c.what; }
};

// Built from a counted NUL because a literal that begins with one would be taken as an empty
// string.
const std::string CtrlF3 = std::string(1, '\0') + '\x60';

// Rows 1 and 2 of the screen tell key and report apart: xterm sends Ctrl+F3 as ESC [ 1 ; 5 R,
// while the awaited report names row 2. The column plays no part in the choice between these rows.
const CursorReportCase CursorReportCases[] = {
    {"the probe's row, awaited", OwedForASecond, milliseconds(10), "\x1B[2;2R", true, ""},
    {"xterm's Ctrl+F3 while the probe's report is awaited", OwedForASecond, milliseconds(10), "\x1B[1;5R", false,
     CtrlF3},
    {"Ctrl+F3 with nothing awaited", std::nullopt, milliseconds(10), "\x1B[1;5R", false, CtrlF3},
    {"the probe's row with nothing awaited", std::nullopt, milliseconds(10), "\x1B[2;2R", false, std::nullopt},
    // No longer waited for, but its question is still unanswered: its answer, never a key.
    {"the probe's row once the answers are given up", OwedForASecond, milliseconds(1000), "\x1B[2;2R", true, ""},
    {"no report owed among the answers", AwaitedAnswers{milliseconds(1000), std::nullopt}, milliseconds(10),
     "\x1B[2;2R", false, std::nullopt},
};

class AwaitedCursorReport : public ::testing::TestWithParam<CursorReportCase> {};

TEST_P(AwaitedCursorReport, IsAnAnswerOnlyWhereAwaited) {
    const CursorReportCase& c = GetParam();
    TerminalInputDecoder decoder;
    decoder.awaitAnswers(c.awaited);
    DecodedInput out;
    decoder.feed(bytesOf(c.sent), c.at, out);
    EXPECT_EQ(out.replies.size(), c.isAnswer ? 1u : 0u);
    // Where the row names no keys, only the number of replies is checked.
    if (c.keys) {
        EXPECT_EQ(keysOf(out), *c.keys);
    }
}

INSTANTIATE_TEST_SUITE_P(Reports, AwaitedCursorReport, ::testing::ValuesIn(CursorReportCases),
                         test_support::NamedAfter<&CursorReportCase::what>{});

// Four sequences are fed in one go. In the first, the $ already ends the key, so its y is typed
// text. The second is the one reply. The third has two $ and the fourth has a parameter after its
// $; both are dropped up to and including their final y, which leaves only the x behind them.
TEST(ControlSequenceIntermediate, IsKeptOnlyBehindAPrivateMarker) {
    TerminalInputDecoder decoder;
    DecodedInput out;
    // The same sequence without its marker is no answer: rxvt's Shift+F2 (ESC [ 12 $), then y.
    decoder.feed(bytesOf("\x1B[12;2$y\x1B[?12;1$y\x1B[?12;1$$y\x1B[?12$;1yx"), milliseconds(0), out);
    EXPECT_EQ(out.replies, (std::vector<TerminalReply>{{Kind::modeReport, "12;1"}}));
    EXPECT_EQ(keysOf(out), std::string("\0\x55", 2) + "yx");
}

}  // namespace
}  // namespace zem
