// The scanner splits output as a terminal reads it, whatever the reads' boundaries.

#include "testbed/output_scanner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/case_names.h"

namespace zem::testbed {
namespace {

// Writes every event as a short token: T for text, C for a control byte, E/CSI/OSC/DCS/STR
// for a sequence with its body, final and terminator.
class TokenSink final : public ScannerSink {
public:
    void text(std::uint8_t byte) override { token('T', byte); }
    void control(std::uint8_t byte) override { token('C', byte); }
    void sequence(const EscapeSequence& s) override {
        // Indexed by the value of SequenceKind, so the order here must follow that enum's.
        static constexpr const char* Kinds[] = {"E", "CSI", "OSC", "DCS", "STR"};
        tokens += std::string(Kinds[static_cast<int>(s.kind)]) + "[" + s.body + "]";
        if (s.final != 0) tokens.push_back(s.final);
        if (s.terminator == "\a") tokens += "/BEL";
        if (s.terminator == "\x1B\\") tokens += "/ST";
        tokens += " ";
    }

    std::string tokens;

private:
    void token(char kind, std::uint8_t byte) {
        // A token such as "T61 " is four characters and a closing NUL, which fits in the eight
        // bytes.
        char text[8];
        std::snprintf(text, sizeof text, "%c%02x ", kind, byte);
        tokens += text;
    }
};

struct ScanCase {
    const char* what;
    std::string bytes;
    std::string tokens;
};

// Each event ends in a space, so the expected strings do too: they are compared whole. A control
// inside a sequence is reported at once, which puts C0d ahead of the CSI it interrupted. "\x1B"
// stands apart from "7" because a hex escape takes in every hex digit that follows it.
const ScanCase ScanCases[] = {
    {"text and controls", "a\r\n\b", "T61 C0d C0a C08 "},
    {"a cursor move", "\x1B[12;34H", "CSI[12;34]H "},
    {"private marker and intermediate", "\x1B[?25l\x1B[3 q", "CSI[?25]l CSI[3 ]q "},
    {"OSC ended by BEL", "\x1B]4;1;?\a", "OSC[4;1;?]/BEL "},
    {"OSC ended by ST", "\x1B]4;1;rgb:aa/00/00\x1B\\", "OSC[4;1;rgb:aa/00/00]/ST "},
    {"DCS keeps a BEL in it", "\x1BP>|x\ay\x1B\\", "DCS[>|x\ay]/ST "},
    {"APC is a string too", "\x1B_hidden\x1B\\z", "STR[hidden]/ST T7a "},
    {"two-byte escape and charset designation",
     "\x1B"
     "7\x1B(B",
     "E[]7 E[(]B "},
    {"ESC in the middle of CSI starts afresh", "\x1B[12\x1B[3m", "CSI[3]m "},
    {"CAN cancels a sequence", "\x1B[12\x18x", "T78 "},
    {"a control inside CSI is acted on", "\x1B[1\r2H", "C0d CSI[12]H "},
    {"ESC cutting a string starts its own sequence", "\x1B]0;title\x1B[1m", "CSI[1]m "},
    {"UTF-8 and raw 8-bit bytes are text", "\xE2\x94\x80\xC4", "Te2 T94 T80 Tc4 "},
    {"DEL is a control", "\x7F", "C7f "},
};

class OutputScannerTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(OutputScannerTest, GivesTheSameEventsInOneReadAndByteByByte) {
    const ScanCase& c = GetParam();
    TokenSink whole;
    OutputScanner(whole).scan(c.bytes);
    EXPECT_EQ(whole.tokens, c.tokens) << c.what;

    TokenSink split;
    // One scanner takes all the bytes, since its state and half-collected body must carry over
    // from call to call; a new one for each byte would start in ground every time.
    OutputScanner scanner(split);
    for (const char byte : c.bytes) scanner.scan(std::string_view(&byte, 1));
    EXPECT_EQ(split.tokens, c.tokens) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Sequences, OutputScannerTest, ::testing::ValuesIn(ScanCases),
                         test_support::NamedAfter<&ScanCase::what>{});

TEST(OutputScannerLimitTest, DropsAnOverlongStringAndGoesOn) {
    TokenSink sink;
    OutputScanner scanner(sink);
    // The body is "0;" and 4106 x's, 4108 bytes against the limit of 4096, so collecting stops and
    // the BEL ends the sequence without an event.
    scanner.scan("\x1B]0;" + std::string(OutputScanner::MaxSequenceBody + 10, 'x') + "\a");
    // Beginning a new sequence clears the overlong mark, so this one comes through and gives the
    // only token.
    scanner.scan("\x1B]0;ok\a");
    EXPECT_EQ(sink.tokens, "OSC[0;ok]/BEL ");
}

}  // namespace
}  // namespace zem::testbed
