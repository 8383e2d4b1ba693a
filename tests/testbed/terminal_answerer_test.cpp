// The answering terminals answer as the measured ones did: xterm 379 query by query, and each of
// the others where it differs (how many palette entries a query may name, how an answer ends,
// where the probe's bytes left the cursor); and a query is told from a setting.

#include "testbed/terminal_answerer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/case_names.h"
#include "testbed/answering_terminals.h"

namespace zem::testbed {
namespace {

// The one sequence in the bytes.
EscapeSequence sequenceIn(std::string_view bytes) {
    // Keeps the newest sequence, each one overwriting the one before, and drops text and control
    // bytes. Bytes that held two sequences would give the second.
    class Last final : public ScannerSink {
    public:
        void text(std::uint8_t) override {}
        void control(std::uint8_t) override {}
        void sequence(const EscapeSequence& s) override { last = s; }
        EscapeSequence last;
    } sink;
    // The scan has run to its end before the sink is read, so the temporary scanner need not
    // outlive this line.
    OutputScanner(sink).scan(bytes);
    return sink.last;
}

// The question and its reply are held apart because one can come without the other: a request for
// entry 256 is a query, yet its reply is nullopt.
struct ReplyCase {
    const char* what;
    std::string query;
    bool isQuery;
    std::optional<std::string> reply;
};

// Each 8-bit channel is written twice. Entry 232 is the first grey, 8 + 10 * 0 = 8, so 0808; entry
// 231 is the last of the cube, with all three levels ff, so ffff. A colour reply closes as its
// query did, ST for ST and BEL for BEL, and a query that names several entries expects its replies
// joined in one string.
const ReplyCase ReplyCases[] = {
    {"DA1", "\x1B[c", true, "\x1B[?64;1;2;6;9;15;16;17;18;21;22;28c"},
    {"DA1 with its parameter", "\x1B[0c", true, "\x1B[?64;1;2;6;9;15;16;17;18;21;22;28c"},
    {"DA2", "\x1B[>c", true, "\x1B[>41;379;0c"},
    {"XTVERSION", "\x1B[>0q", true, "\x1BP>|XTerm(379)\x1B\\"},
    {"DSR 5", "\x1B[5n", true, "\x1B[0n"},
    {"the cursor's style", "\x1BP$q q\x1B\\", true, "\x1BP1$r2 q\x1B\\"},
    {"the cursor's blinking", "\x1B[?12$p", true, "\x1B[?12;2$y"},
    {"one palette entry, 16-bit values, ST as asked", "\x1B]4;1;?\x1B\\", true, "\x1B]4;1;rgb:cdcd/0000/0000\x1B\\"},
    {"BEL as asked", "\x1B]4;12;?\a", true, "\x1B]4;12;rgb:5c5c/5c5c/ffff\a"},
    {"several entries, one reply each", "\x1B]4;0;?;15;?;231;?\x1B\\", true,
     "\x1B]4;0;rgb:0000/0000/0000\x1B\\\x1B]4;15;rgb:ffff/ffff/ffff\x1B\\\x1B]4;231;rgb:ffff/ffff/ffff\x1B\\"},
    {"grey ramp", "\x1B]4;232;?\a", true, "\x1B]4;232;rgb:0808/0808/0808\a"},
    {"an entry past the palette is not answered", "\x1B]4;256;?\a", true, std::nullopt},
    {"default background", "\x1B]11;?\x1B\\", true, "\x1B]11;rgb:ffff/ffff/ffff\x1B\\"},
    {"setting an entry asks nothing", "\x1B]4;1;rgb:aa/00/00\x1B\\", false, std::nullopt},
    {"a cursor report, from the top left where nothing moved it", "\x1B[6n", true, "\x1B[1;1R"},
    {"a cursor move is no query", "\x1B[1;1H", false, std::nullopt},
    {"DECRQM of a mode it does not report", "\x1B[?2026$p", true, std::nullopt},
};

class XtermAnswers : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(XtermAnswers, AsXterm379Does) {
    const ReplyCase& c = GetParam();
    const EscapeSequence sequence = sequenceIn(c.query);
    EXPECT_EQ(isQuery(sequence), c.isQuery) << c.what;
    // A new answerer for each case starts with its cursor at row 1, column 1, so no case sees what
    // another moved. The row that expects 1;1 rests on this.
    EXPECT_EQ(TerminalAnswerer(Xterm).answer(sequence), c.reply) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Queries, XtermAnswers, ::testing::ValuesIn(ReplyCases),
                         test_support::NamedAfter<&ReplyCase::what>{});

// The encoding probe: the cursor saved and placed, a character of two UTF-8 bytes drawn, and
// the cursor's place asked.
constexpr std::string_view EncodingProbe =
    "\x1B"
    "7\x1B[2;1H\xC3\xA9\x1B[6n\x1B[2;1H\x1B[2X\x1B"
    "8";
// One sequence that asks for three entries, so that the terminals differ in how many of them they
// answer and in how each answer ends.
constexpr std::string_view ThreeEntries = "\x1B]4;0;?;1;?;2;?\x1B\\";

// Holds a whole stretch of output rather than one sequence, because a cursor report depends on the
// text and the placements written before it.
struct MeasuredCase {
    const char* what;
    AnsweringTerminal terminal;
    std::string_view written;
    std::string answers;

    // googletest finds this by argument-dependent lookup, so a failure prints the case's name and
    // not the bytes of the struct.
    friend void PrintTo(const MeasuredCase& c, std::ostream* os) { *os << c.what; }
};

// The probe puts the cursor at row 2, column 1 and draws C3 A9. Decoded as UTF-8 that is one cell,
// so the report says column 2; at one byte a cell it is two, so column 3. The cursor move and the
// erasing after the query come too late to change the report.
const MeasuredCase MeasuredCases[] = {
    {"xterm: the probe in one cell", Xterm, EncodingProbe, "\x1B[2;2R"},
    {"xterm of one byte a cell: in two", xtermOfOneByte(), EncodingProbe, "\x1B[2;3R"},
    {"a terminal that answers nothing", Unanswering, EncodingProbe, ""},
    {"konsole: the first entry alone, in BEL", Konsole, ThreeEntries, "\x1B]4;0;rgb:0000/0000/0000\a"},
    {"rxvt-unicode: each entry in a lone ESC", RxvtUnicode, ThreeEntries,
     "\x1B]4;0;rgb:0000/0000/0000\x1B\x1B]4;1;rgb:cdcd/0000/0000\x1B\x1B]4;2;rgb:0000/cdcd/0000\x1B"},
    {"alacritty: three entries at once", Alacritty, ThreeEntries,
     "\x1B]4;0;rgb:0000/0000/0000\x1B\\\x1B]4;1;rgb:cdcd/0000/0000\x1B\\\x1B]4;2;rgb:0000/cdcd/0000\x1B\\"},
    {"zutty: no query of more than one", Zutty, ThreeEntries, ""},
    {"zutty: one entry", Zutty, "\x1B]4;4;?\x1B\\", "\x1B]4;4;rgb:0000/0000/eeee\x1B\\"},
    {"a tmux pane: no entry", TmuxPane, "\x1B]4;4;?\x1B\\", ""},
    {"VTE: no name, its own attributes, in order", Vte, "\x1B[>q\x1B[>c\x1B[c", "\x1B[>65;7006;1c\x1B[?65;1;9c"},
    {"the Linux console: DA1 alone", LinuxConsole, "\x1B[>q\x1B[>c\x1BP$q q\x1B\\\x1B[?12$p\x1B[c", "\x1B[?6c"},
};

class MeasuredTerminalAnswers : public ::testing::TestWithParam<MeasuredCase> {};

TEST_P(MeasuredTerminalAnswers, AreTheOnesItGave) {
    const MeasuredCase& c = GetParam();
    // The answers arrive joined in one string, so a missing, extra or misplaced one fails the
    // comparison.
    EXPECT_EQ(answersTo(c.terminal, c.written), c.answers);
}

INSTANTIATE_TEST_SUITE_P(Terminals, MeasuredTerminalAnswers, ::testing::ValuesIn(MeasuredCases),
                         test_support::NamedAfter<&MeasuredCase::what>{});

}  // namespace
}  // namespace zem::testbed
