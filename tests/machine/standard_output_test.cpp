// Standard output as the emulated console shows it: glyphs, controls and ANSI commands.

#include <gtest/gtest.h>

#include <string>

#include "console/headless_console.h"
#include "support/case_names.h"
#include "support/screen_text.h"

namespace zem {
namespace {

using test_support::attributeAt;
using test_support::screenText;

class StandardOutputTest : public ::testing::Test {
protected:
    void write(const std::string& bytes) { console.writeText(bytes); }
    CursorPosition cursor() const { return console.machine().screen().cursor(); }
    const TextMachine& machine() const { return console.machine(); }

    // GoogleTest builds a new fixture for each test, so each starts with a console in its initial
    // state.
    HeadlessConsole console;
};

TEST_F(StandardOutputTest, PrintsAtTheCursorInTheCurrentColourAndMovesOn) {
    console.moveCursor(10, 5);
    // 0 resets, 1 sets the bright bit 08h, and 30 and 40 give black on black, so the attribute is
    // 08h: dark grey on black.
    write("\x1B[0;1;30;40mab");
    EXPECT_EQ(screenText(machine(), 5, 10, 11), "ab");
    EXPECT_EQ(attributeAt(machine(), 10, 5), 0x08);
    EXPECT_EQ(attributeAt(machine(), 11, 5), 0x08);
    EXPECT_EQ(cursor(), (CursorPosition{12, 5}));
}

struct SgrCase {
    const char* sequence;
    // The low three bits are the foreground, 08h is bright, the next three bits are the background
    // and 80h is blink.
    std::uint8_t attribute;
};

// ANSI counts its colours red = 1 and blue = 4, the PC the other way round.
class SgrColourTest : public StandardOutputTest, public ::testing::WithParamInterface<SgrCase> {};

TEST_P(SgrColourTest, GivesThePcAttribute) {
    // For 33;44, ANSI colour 3 becomes PC colour 6 and ANSI colour 4 becomes PC colour 1. The
    // background moves up four bits, giving 10h + 06h = 16h.
    write(GetParam().sequence);
    EXPECT_EQ(machine().standardOutputAttribute(), GetParam().attribute) << GetParam().sequence;
}

// Some cases combine bits. 5;37;41 is blink 80h, red background 40h and white 07h, so C7h. 1;7
// starts from 0Fh and swaps just the three-bit colours, leaving 08h in place, so 78h. 32;44;8 has
// blue behind, and the foreground takes that blue too, so 11h.
INSTANTIATE_TEST_SUITE_P(Renditions, SgrColourTest,
                         ::testing::Values(SgrCase{"", 0x07},                      // as the console starts
                                           SgrCase{"\x1B[31m", 0x04},              // red
                                           SgrCase{"\x1B[34m", 0x01},              // blue
                                           SgrCase{"\x1B[33;44m", 0x16},           // brown on blue
                                           SgrCase{"\x1B[36;41m", 0x43},           // cyan on red
                                           SgrCase{"\x1B[1;32m", 0x0A},            // light green
                                           SgrCase{"\x1B[0;1;30;40m", 0x08},       // the field marker's dark grey
                                           SgrCase{"\x1B[1;37;40m\x1B[0m", 0x07},  // reset
                                           SgrCase{"\x1B[m", 0x07},                // an empty SGR resets too
                                           SgrCase{"\x1B[5;37;41m", 0xC7},         // blink
                                           SgrCase{"\x1B[7m", 0x70},               // reverse
                                           SgrCase{"\x1B[1;7m", 0x78},             // reverse keeps the bright bit
                                           SgrCase{"\x1B[32;44;8m", 0x11},  // concealed: foreground as background
                                           SgrCase{"\x1B[38;2;9m", 0x07}),  // unknown renditions change nothing
                         test_support::NamedAfter<&SgrCase::sequence>{});

TEST_F(StandardOutputTest, WrapsFromColumn80AndScrollsFromRow25) {
    console.moveCursor(79, 24);
    // x and y fill columns 79 and 80 of row 24, and z goes to column 1 of row 25, leaving the
    // cursor in column 2.
    write("xyz");
    EXPECT_EQ(screenText(machine(), 24, 79, 80), "xy");
    EXPECT_EQ(screenText(machine(), 25, 1, 1), "z");
    EXPECT_EQ(cursor(), (CursorPosition{2, 25}));

    console.moveCursor(1, 1);
    write("top");
    console.moveCursor(80, 25);
    // Filling the last cell scrolls at once and does not wait for another byte, so the "!" is
    // already in row 24 when it is looked for.
    write("!");
    // The screen moved up a row: row 24 holds what row 25 held, and the cursor starts row 25 afresh.
    EXPECT_EQ(screenText(machine(), 24, 1, 1), "z");
    EXPECT_EQ(screenText(machine(), 24, 80, 80), "!");
    EXPECT_EQ(screenText(machine(), 25), std::string(80, ' '));
    EXPECT_NE(screenText(machine(), 1, 1, 3), "top");
    EXPECT_EQ(cursor(), (CursorPosition{1, 25}));
}

TEST_F(StandardOutputTest, BackspaceMovesLeftWithoutErasingAndStopsAtColumnOne) {
    console.moveCursor(1, 3);
    write("ab\b");
    EXPECT_EQ(cursor(), (CursorPosition{2, 3}));
    EXPECT_EQ(screenText(machine(), 3, 1, 2), "ab");
    // From column 2 the first backspace reaches column 1 and the other two do nothing; they do not
    // climb to the end of row 2.
    write("\b\b\b");
    EXPECT_EQ(cursor(), (CursorPosition{1, 3}));
}

TEST_F(StandardOutputTest, LineFeedGoesOutAsCarriageReturnLineFeed) {
    console.moveCursor(30, 7);
    write("\n");
    EXPECT_EQ(cursor(), (CursorPosition{1, 8}));
    // The output is recorded after the translation, so a single LF written leaves two bytes here.
    EXPECT_EQ(console.outputBytes(), (std::vector<std::uint8_t>{'\r', '\n'}));
}

TEST_F(StandardOutputTest, TabFillsToTheNextMultipleOfEight) {
    struct Case {
        int from;
        int to;
    };
    // The stops are columns 1, 9, 17 and so on, one past each multiple of eight. From 12 the tab
    // goes to 17, and from 9, already a stop, it still moves on to 17.
    for (const Case c : {Case{1, 9}, Case{8, 9}, Case{9, 17}, Case{12, 17}, Case{72, 73}}) {
        console.moveCursor(c.from, 2);
        write("\t");
        EXPECT_EQ(cursor(), (CursorPosition{c.to, 2})) << "from column " << c.from;
    }
    // The next stop after column 75 would be 81, which is off the row, so the cursor lands at the
    // start of row 3.
    console.moveCursor(75, 2);
    write("\t");
    EXPECT_EQ(cursor(), (CursorPosition{1, 3})) << "a tab past column 80 wraps";
}

TEST_F(StandardOutputTest, BellAndCarriageReturnKeepTheirConsoleMeaning) {
    console.moveCursor(40, 4);
    write("\a\r");
    EXPECT_EQ(cursor(), (CursorPosition{1, 4}));
    EXPECT_EQ(machine().bellCount(), 1);
    // A blank row shows that neither byte was drawn as a glyph, as most other control values are.
    EXPECT_EQ(screenText(machine(), 4), std::string(80, ' '));
}

TEST_F(StandardOutputTest, EveryOtherByteIsAGlyph) {
    // Built from a list of characters, because a string made from a literal would end at its
    // leading zero byte.
    const std::string glyphs = {'\x00', '\x01', '\x0B', '\x0C', '\x1A', '\x7F', '\xEC', '\xFF'};
    console.moveCursor(1, 6);
    write(glyphs);
    EXPECT_EQ(screenText(machine(), 6, 1, 8), glyphs);
}

TEST_F(StandardOutputTest, CursorCommandsMoveWithinTheScreen) {
    struct Case {
        const char* sequence;
        CursorPosition expected;
    };
    // The sequences give row before column, while CursorPosition holds column before row. Moves
    // stop at the screen's edges, a missing parameter counts as 1, and so does a zero: ESC [ 0 D
    // from column 3 goes to column 2. Each case sets its own starting point, so the shared console
    // does no harm.
    const Case cases[] = {
        {"\x1B[5;10H", {10, 5}},
        {"\x1B[H", {1, 1}},
        {"\x1B[12;3f", {3, 12}},
        {"\x1B[99;99H", {80, 25}},
        {"\x1B[3;3H\x1B[2A", {3, 1}},
        {"\x1B[3;3H\x1B[9A", {3, 1}},
        {"\x1B[3;3H\x1B[B", {3, 4}},
        {"\x1B[3;3H\x1B[4C", {7, 3}},
        {"\x1B[3;3H\x1B[0D", {2, 3}},
        {"\x1B[3;3H\x1B[99C", {80, 3}},
        {"\x1B[3;3H\x1B[s\x1B[20;20H\x1B[u", {3, 3}},
    };
    for (const Case& c : cases) {
        write(c.sequence);
        // The message leaves out the ESC at the front of the sequence.
        EXPECT_EQ(cursor(), c.expected) << ::testing::PrintToString(std::string(c.sequence + 1));
    }
}

TEST_F(StandardOutputTest, EraseCommandsBlankInTheCurrentColour) {
    console.moveCursor(1, 2);
    write("hello world");
    write("\x1B[1;6H\x1B[31m");
    console.moveCursor(6, 2);
    // Erases from the cursor to the end of the row, starting at the space after "hello". The cells
    // to the left keep both their letters and their attribute 07h.
    write("\x1B[K");
    EXPECT_EQ(screenText(machine(), 2, 1, 12), "hello       ");
    EXPECT_EQ(attributeAt(machine(), 6, 2), 0x04);
    EXPECT_EQ(attributeAt(machine(), 5, 2), 0x07);

    // The red foreground is still in force, so adding the blue background gives 14h. Unlike the
    // row erase, this command also sends the cursor home.
    write("\x1B[44m\x1B[2J");
    EXPECT_EQ(screenText(machine(), 2), std::string(80, ' '));
    EXPECT_EQ(attributeAt(machine(), 80, 25), 0x14);
    EXPECT_EQ(cursor(), (CursorPosition{1, 1}));
}

TEST_F(StandardOutputTest, OtherSequencesAreReadToTheirEndAndDropped) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // A quoted string has to be read as a whole: the semicolon, bracket and m inside it must not
    // end the sequence. ESC ] is dropped as just two bytes, with no wait for a terminator, so "ok"
    // prints straight after it.
    const Case cases[] = {
        {"key reassignment", "\x1B[0;59;\"dir\";13p"},
        {"reassignment with a quoted semicolon and bracket", "\x1B[65;\"x;y[m\"p"},
        {"mode set", "\x1B[=7h"},
        {"private mode", "\x1B[?25l"},
        {"erase below", "\x1B[J"},
        {"operating system command opener", "\x1B]"},
        {"intermediate bytes", "\x1B[1 q"},
        {"too many parameters", "\x1B[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;31m"},
    };
    for (const Case& c : cases) {
        // A new console for each case, so that a parser left in the middle of one sequence cannot
        // spoil the next case.
        HeadlessConsole fresh;
        fresh.moveCursor(5, 5);
        fresh.writeText(c.bytes + "ok");
        EXPECT_EQ(screenText(fresh.machine(), 5, 5, 6), "ok") << c.what;
        // Blanks after "ok" show that no byte of the sequence leaked out as text.
        EXPECT_EQ(screenText(fresh.machine(), 5, 7, 20), std::string(14, ' ')) << c.what;
        EXPECT_EQ(fresh.machine().screen().cursor(), (CursorPosition{7, 5})) << c.what;
        EXPECT_EQ(fresh.machine().outputState(), AnsiParser::State::ground) << c.what;
    }
}

TEST_F(StandardOutputTest, ParametersPastTheLimitAreIgnored) {
    // Sixteen parameters are read; the 17th (31, red) is not.
    write("\x1B[1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;34;31m");
    // Bright 08h and blue 01h. Had the 31 counted, red would have replaced blue and the result
    // would be 0Ch.
    EXPECT_EQ(machine().standardOutputAttribute(), 0x09);
}

TEST_F(StandardOutputTest, AControlByteInsideASequenceEndsItAndActs) {
    console.moveCursor(10, 10);
    // The CR breaks off the unfinished sequence and still moves the cursor from column 10 to
    // column 1. The X is then printed there and not taken as the sequence's final byte.
    write("\x1B[3\rX");
    EXPECT_EQ(screenText(machine(), 10, 1, 1), "X");
    EXPECT_EQ(machine().outputState(), AnsiParser::State::ground);
}

TEST_F(StandardOutputTest, AnUnendedStringCannotSwallowTheRestOfTheOutput) {
    console.moveCursor(1, 9);
    // The quote is never closed, so the length limit is what brings the parser back to plain
    // output. The Z is searched for in the whole row because its column depends on how many of the
    // a's were printed.
    write("\x1B[\"" + std::string(AnsiParser::MaxSequenceLength, 'a') + "Z");
    EXPECT_EQ(machine().outputState(), AnsiParser::State::ground);
    EXPECT_NE(screenText(machine(), 9).find('Z'), std::string::npos);
}

TEST_F(StandardOutputTest, ItsColourAndTheConsoleAttributeAreIndependent) {
    write("\x1B[1;33;45m");
    console.clearScreen();
    // Clearing uses the console attribute, still 07h, and not the colour chosen by the escape
    // sequence.
    EXPECT_EQ(attributeAt(machine(), 1, 1), 0x07);
    // Bright 08h with brown 06h makes 0Eh, on magenta 50h.
    EXPECT_EQ(machine().standardOutputAttribute(), 0x5E);
}

}  // namespace
}  // namespace zem
