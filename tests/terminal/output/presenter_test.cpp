// The presenter's output, byte for byte, from a machine set up by hand: the palette through
// OSC 4 and the Linux console's ESC ] P, cells in direct and 256 colours and in none, the frame
// rate of palette changes, clipping to a small terminal and its notice, bells, the cursor, and
// what is left at exit, some of it as a model of xterm shows it.

#include "terminal/output/presenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/case_names.h"
#include "support/shown_screen.h"
#include "terminal/output/small_window_notice.h"

namespace zem {
namespace {

using test_support::inTerminalsOwnColours;
using test_support::rowShown;
using test_support::sequencesIn;

using std::chrono::milliseconds;

// Sets the cells, cursor and DAC of a TextMachine directly, has a Presenter turn them into
// terminal bytes, and checks those bytes. Many tests take a presenter from settled, change the
// machine and compare the next frame, which then holds the differences alone. Times are handed in
// as numbers, so the holding of palette frames is tested without waiting. Where the picture
// matters more than the bytes, they are replayed in a screen model and compared with expected text
// or with a new presenter's drawing. A frame after leave starts from a cleared terminal again.
constexpr std::string_view Clear = "\x1B[0m\x1B[H\x1B[2J";

// Fields not set here keep TerminalProfile's defaults, so a test states what else it depends on by
// setting it on the result. The mode says how frames are coloured; hasDirectColour is separate,
// and in palette mode it has leave redraw the picture in RGB values before the palette goes back.
TerminalProfile profileFor(ColourMode mode, bool directColour = false) {
    TerminalProfile profile;
    profile.colourMode = mode;
    profile.hasDirectColour = directColour;
    return profile;
}

// Matches do not overlap: the search goes on behind the piece it found, so "aaa" holds "aa" once.
// The piece must not be empty, for the search would then stay where it is. A one-letter piece such
// as "H" counts glyphs as well as sequence ends, so tests that count sequences this way draw other
// glyphs.
std::size_t countOf(const std::string& text, std::string_view piece) {
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++count;
    return count;
}

// The number is a DAC register, not a text colour: the sixteen text colours reach their registers
// through AttributePalette, 6 through 0x14 and 12 through 0x3C, for example. Channels run from 0
// to 63 and the presenter scales them to 8 bits, so 42 goes out as 170.
void setDac(TextMachine& machine, int dacRegister, RgbTriple colour) { machine.dac().setColour(dacRegister, colour); }

// What a terminal of that size shows after those bytes.
testbed::ScreenModel shownAfter(const std::string& bytes, TerminalSize size) {
    // Each call replays on a terminal of its own, so callers pass the bytes from the first frame
    // on, or from a frame that clears the terminal, not a lone frame of differences.
    return test_support::shownAfter(bytes, size.columns, size.rows);
}

// GoogleTest builds a new fixture for each test, so no cell, colour or cursor setting carries over
// from another. The classes below that add WithParamInterface to it get the same helpers for their
// table rows.
class PresenterTest : public ::testing::Test {
protected:
    // Presents once and returns the frame.
    std::string frame(Presenter& presenter, int atMs, Presenter::Urgency urgency = Presenter::Urgency::mayHoldPalette) {
        std::string out;
        presenter.present(machine, milliseconds(atMs), urgency, out);
        return out;
    }
    // A blank screen drawn once, so that the next frame shows only the difference.
    Presenter settled(const TerminalProfile& profile, TerminalSize size = {}) {
        Presenter presenter(profile, TextEncoding::utf8, size);
        // The machine's state at this call goes out here and is dropped, so a test sets beforehand
        // what it does not want to see later. In palette mode the frame also starts the wait at 0
        // ms: a colour changed afterwards is held until 12 ms, unless something else brings it
        // out.
        frame(presenter, 0);
        return presenter;
    }

    TextMachine machine;
};

// The entries each OSC 4 in `bytes` sets, one list a set.
std::vector<std::vector<int>> paletteSets(const std::string& bytes) {
    std::vector<std::vector<int>> sets;
    for (std::size_t at = bytes.find("\x1B]4;"); at != std::string::npos; at = bytes.find("\x1B]4;", at + 1)) {
        const std::size_t end = bytes.find("\x1B\\", at);
        std::vector<int> entries;
        std::size_t field = at + 4;
        // Fields take turns, entry and colour: 0;#000000;4;#0000aa gives 0 and 4. The flag starts
        // at an entry and flips after each field.
        for (bool isEntry = true; field < end; isEntry = !isEntry) {
            // The last field of a set has no semicolon behind it, and find would run on into the
            // next set or to the end of the bytes; the terminator's place caps it. The next start
            // is then past that place, which ends the loop.
            const std::size_t next = std::min(bytes.find(';', field), end);
            if (isEntry) entries.push_back(std::stoi(bytes.substr(field, next - field)));
            field = next + 1;
        }
        sets.push_back(entries);
    }
    return sets;
}

TEST_F(PresenterTest, APaletteSetNamesAtMostSevenEntriesAndEveryEntryChangedOnce) {
    Presenter presenter = settled(profileFor(ColourMode::palette));
    for (int colour = 0; colour < TextColourCount; ++colour) {
        // Green 1 and blue 2 occur in no default colour, so even entry 0, whose red stays 0,
        // counts as changed and the frame must name all sixteen.
        setDac(machine, AttributePalette[static_cast<std::size_t>(colour)], {static_cast<std::uint8_t>(colour), 1, 2});
    }
    const std::vector<std::vector<int>> sets = paletteSets(frame(presenter, 100));
    std::vector<int> named;
    for (const std::vector<int>& set : sets) {
        // The 4 and seven pairs make 1 + 7 x 2 = 15 parameters, within the sixteen; an eighth pair
        // would make 17.
        EXPECT_LE(set.size(), 7u) << "alacritty keeps 16 parameters of an OSC, and drops the set";
        named.insert(named.end(), set.begin(), set.end());
    }
    std::sort(named.begin(), named.end());
    std::vector<int> every(TextColourCount);
    for (int entry = 0; entry < TextColourCount; ++entry) every[static_cast<std::size_t>(entry)] = entry;
    EXPECT_EQ(named, every);
}

TEST_F(PresenterTest, FirstFrameClearsSetsTheWholePaletteAndDrawsEveryCell) {
    machine.screen().setCursorShape(CursorShape::hidden);
    Presenter presenter(profileFor(ColourMode::palette), TextEncoding::utf8, {});
    const std::string out = frame(presenter, 0);
    // The default palette, in ANSI's order: entry 1 is the PC's red (4), entry 3 its brown (DAC 20);
    // seven entries a set, as alacritty takes them.
    const std::string palette =
        "\x1B]4;0;#000000;4;#0000aa;2;#00aa00;6;#00aaaa;1;#aa0000;5;#aa00aa;3;#aa5500\x1B\\"
        "\x1B]4;7;#aaaaaa;8;#555555;12;#5555ff;10;#55ff55;14;#55ffff;9;#ff5555;13;#ff55ff\x1B\\"
        "\x1B]4;11;#ffff55;15;#ffffff\x1B\\";
    // Blanks from the cleared terminal's home on; after column 80 each row is placed anew.
    std::string cells = "\x1B[0;37;40m" + std::string(ScreenColumns, ' ');
    for (int row = 2; row <= ScreenRows; ++row)
        cells += "\x1B[" + std::to_string(row) + ";1H" + std::string(ScreenColumns, ' ');
    EXPECT_EQ(out, std::string(Clear) + palette + cells + "\x1B[1;1H\x1B[?25l");
}

TEST_F(PresenterTest, NothingChangedWritesNothing) {
    Presenter presenter = settled(profileFor(ColourMode::palette));
    EXPECT_EQ(frame(presenter, 100), "");
    // showEverything lifts the wait on a held palette; it does not draw again what the terminal
    // shows already.
    EXPECT_EQ(frame(presenter, 200, Presenter::Urgency::showEverything), "");
}

TEST_F(PresenterTest, OneChangedCellIsOneMoveOnePenOneGlyph) {
    Presenter presenter = settled(profileFor(ColourMode::palette));
    // The low four bits are the foreground and the next three the background. The PC has red and
    // blue the other way round from ANSI: 14 becomes entry 11, sent as 93, and 1 becomes entry 4,
    // sent as 44.
    machine.screen().setCell(5, 3, {'A', 0x1E});  // yellow on blue
    EXPECT_EQ(frame(presenter, 100), "\x1B[3;5H\x1B[93;44mA\x1B[1;1H") << "the pen says only what differs";
    // Cells in a row go out as one run; blink is SGR 5, and only a reset takes it back; a bright
    // foreground is 90-97, not bold.
    machine.screen().setCell(6, 3, {'B', 0x9C});
    // The cell before, 0x9C, has the blink bit on foreground 12 and on background 1, which the pen
    // already has, so 91 and 5 go out. 0x4C does not blink, and the reset that stops it also drops
    // both colours, so 91 comes again along with 41.
    machine.screen().setCell(7, 3, {'C', 0x4C});
    EXPECT_EQ(frame(presenter, 200), "\x1B[3;6H\x1B[91;5mB\x1B[0;91;41mC\x1B[1;1H");
    // A blank shows no foreground, so the pen keeps it; a full block shows no background.
    machine.screen().setCell(8, 3, {' ', 0x41});
    // The pen stands at 91 on 41. The blank asks for foreground 1 on background 4, finds its 41
    // there and goes out with no pen; the block asks for 2 on 7, and its foreground alone is sent,
    // as 32.
    machine.screen().setCell(9, 3, {0xDB, 0x72});
    EXPECT_EQ(frame(presenter, 300), "\x1B[3;8H \x1B[32m\u2588\x1B[1;1H");
}

// With bold, the bright 14 goes out as 1;33, and the dark green after it needs 22 to drop the bold
// as well as 32. With 90-97 a plain 32 is enough. The palette row has brightAsBold set too and
// expects 93 all the same.
struct BrightForegroundCase {
    const char* what;
    ColourMode mode;
    bool brightAsBold;
    std::string frame;

    friend void PrintTo(const BrightForegroundCase& c, std::ostream* os) { *os << c.what; }
};

// Yellow (bright) on blue, then green (dark) on blue.
const BrightForegroundCase BrightForegroundCases[] = {
    {"as 90-97", ColourMode::fixed16, false, "\x1B[3;5H\x1B[93;44mA\x1B[32mB\x1B[1;1H"},
    {"as bold where only bold shows them", ColourMode::fixed16, true, "\x1B[3;5H\x1B[1;33;44mA\x1B[22;32mB\x1B[1;1H"},
    {"as 90-97 where the palette is set", ColourMode::palette, true, "\x1B[3;5H\x1B[93;44mA\x1B[32mB\x1B[1;1H"},
};

class BrightForeground : public PresenterTest, public ::testing::WithParamInterface<BrightForegroundCase> {};

TEST_P(BrightForeground, ShowsAsTheTerminalShowsIt) {
    const BrightForegroundCase& c = GetParam();
    TerminalProfile profile = profileFor(c.mode);
    profile.brightAsBold = c.brightAsBold;
    Presenter presenter = settled(profile);
    machine.screen().setCell(5, 3, {'A', 0x1E});
    machine.screen().setCell(6, 3, {'B', 0x12});
    EXPECT_EQ(frame(presenter, 100), c.frame);
}

INSTANTIATE_TEST_SUITE_P(Modes, BrightForeground, ::testing::ValuesIn(BrightForegroundCases),
                         test_support::NamedAfter<&BrightForegroundCase::what>{});

TEST_F(PresenterTest, GlyphsAreCodePage437InUtf8) {
    Presenter presenter = settled(profileFor(ColourMode::palette));
    const std::uint8_t glyphs[] = {0x00, 0x01, 0x1B, 0x7F, 0xB0, 0xDB, 0xFF};
    // The run starts at 1,1, where the cursor rests, in the light grey on black the pen already
    // has, so no move and no pen come before the glyphs. Code 0 goes out as a blank and 0xFF as a
    // no-break space.
    for (int i = 0; i < 7; ++i) machine.screen().setCell(1 + i, 1, {glyphs[i], 0x07});
    EXPECT_EQ(frame(presenter, 100), " \u263A\u2190\u2302\u2591\u2588\u00A0\x1B[1;1H");
}

TEST_F(PresenterTest, WithoutUtf8TheBytesGoRawAndControlsAsBlanks) {
    Presenter presenter(profileFor(ColourMode::palette), TextEncoding::codePage437, {});
    frame(presenter, 0);
    // 0x1B sent raw would begin an escape sequence, and 0x01 and 0x7F are control codes as well,
    // so the three go out as blanks. They still take a column each, which keeps what follows in
    // place. 0xB0 and 0x82 are glyphs of the code page and keep their bytes.
    const std::uint8_t glyphs[] = {0x01, 0x1B, 0x7F, 0xB0, 0x82};
    for (int i = 0; i < 5; ++i) machine.screen().setCell(1 + i, 1, {glyphs[i], 0x07});
    EXPECT_EQ(frame(presenter, 100), "   \xB0\x82\x1B[1;1H");
}

TEST_F(PresenterTest, APaletteChangeSetsOnlyTheChangedEntryAndEndsOnACursorMove) {
    Presenter presenter = settled(profileFor(ColourMode::palette));
    setDac(machine, 0x3C, {63, 0, 0});  // text colour 12, ANSI entry 9
    // The palette alone changed, yet the frame ends with a move to 1,1, where the cursor already
    // was. No cell goes out, since the terminal recolours its cells by entry.
    EXPECT_EQ(frame(presenter, 100), "\x1B]4;9;#ff0000\x1B\\\x1B[1;1H");
    setDac(machine, 0x14, {1, 2, 3});  // text colour 6, ANSI entry 3, 6-bit values scaled
    EXPECT_EQ(frame(presenter, 200), "\x1B]4;3;#04080c\x1B\\\x1B[1;1H");
}

TEST_F(PresenterTest, TheLinuxConsoleGetsEscRightBracketP) {
    Presenter presenter = settled(profileFor(ColourMode::linuxPalette));
    // One hex digit for the entry and two for each channel, with no terminator, so each entry has
    // a sequence of its own. 32 scales to 129.52 and goes out as 130, 82 in hex.
    setDac(machine, 0x04, {63, 32, 0});
    setDac(machine, 0x3F, {0, 0, 0});
    EXPECT_EQ(frame(presenter, 100), "\x1B]P1ff8200\x1B]Pf000000\x1B[1;1H");
}

TEST_F(PresenterTest, PaletteFramesComeAtMostEveryTwelveMillisecondsAndTheLatestIsShown) {
    Presenter presenter = settled(profileFor(ColourMode::palette));
    setDac(machine, 0x01, {0, 0, 10});
    EXPECT_EQ(frame(presenter, 3), "") << "the first frame went out at 0";
    // The first frame's 0 ms plus twelve is the time to present again. Without a call then, the
    // held colour would stay unseen for as long as nothing else changed.
    EXPECT_EQ(presenter.heldPaletteDue(), milliseconds(12));
    setDac(machine, 0x01, {0, 0, 20});
    EXPECT_EQ(frame(presenter, 11), "");
    // The limit itself is late enough: held at 11, out at 12. The 10 set first was replaced while
    // held, so its 28 in hex never reaches the terminal; 20 scales to 81, 51 in hex.
    EXPECT_EQ(frame(presenter, 12), "\x1B]4;4;#000051\x1B\\\x1B[1;1H") << "only the latest value";
    EXPECT_EQ(presenter.heldPaletteDue(), std::nullopt);
}

TEST_F(PresenterTest, CellChangesAreNeverHeldAndBringAHeldPaletteWithThemFirst) {
    Presenter presenter = settled(profileFor(ColourMode::palette));
    setDac(machine, 0x01, {0, 0, 10});
    EXPECT_EQ(frame(presenter, 1), "") << "held: the last palette frame was 1 ms ago";
    // A new picture at the end of a fade: its glyphs must appear in the palette of now.
    machine.screen().setCell(1, 2, {'x', 0x07});
    // The held blue goes out 10 ms before its time and ahead of the glyph, and with it gone
    // nothing is due any more.
    EXPECT_EQ(frame(presenter, 2), "\x1B]4;4;#000028\x1B\\\x1B[2;1Hx\x1B[1;1H");
    EXPECT_EQ(presenter.heldPaletteDue(), std::nullopt);
}

TEST_F(PresenterTest, AKeyReadShowsAHeldPaletteAtOnce) {
    Presenter presenter = settled(profileFor(ColourMode::palette));
    setDac(machine, 0x01, {0, 0, 10});
    EXPECT_EQ(frame(presenter, 1), "");
    EXPECT_EQ(frame(presenter, 2, Presenter::Urgency::showEverything), "\x1B]4;4;#000028\x1B\\\x1B[1;1H");
}

TEST_F(PresenterTest, ACellWrittenWithWhatItAlreadyShowsDrawsNothing) {
    Presenter presenter = settled(profileFor(ColourMode::palette));
    machine.screen().setCell(5, 5, machine.screen().cell(5, 5));
    EXPECT_EQ(frame(presenter, 1), "");
}

TEST_F(PresenterTest, DirectColourRedrawsTheCellsOfAChangedColourOnly) {
    machine.screen().setCell(1, 1, {'R', 0x04});
    machine.screen().setCell(2, 1, {'G', 0x02});
    Presenter presenter(profileFor(ColourMode::directColour), TextEncoding::utf8, {});
    const std::string first = frame(presenter, 0);
    EXPECT_TRUE(first.starts_with(std::string(Clear) + "\x1B[0;38;2;170;0;0;48;2;0;0;0mR\x1B[38;2;0;170;0mG"));
    // In this mode the colours are written into the cells, so a changed register costs a redraw of
    // each cell showing it, and that redraw can be held like a palette set. The G has register 4
    // in neither foreground nor background and stays as it is.
    setDac(machine, 0x04, {63, 0, 0});
    EXPECT_EQ(frame(presenter, 5), "") << "held: the last redraw was 5 ms ago";
    EXPECT_EQ(frame(presenter, 16), "\x1B[0;38;2;255;0;0;48;2;0;0;0mR\x1B[1;1H");
}

TEST_F(PresenterTest, DirectColourRedrawsEveryCellWhenTheBackgroundColourChanges) {
    Presenter presenter(profileFor(ColourMode::directColour), TextEncoding::utf8, {});
    frame(presenter, 0);
    setDac(machine, 0x00, {0, 0, 21});
    const std::string out = frame(presenter, 100);
    // No sequence in this frame holds a space: the cursor's style, ESC [ 3 space q, went out with
    // the first. The count is therefore that of the cells.
    EXPECT_EQ(countOf(out, " "), static_cast<std::size_t>(ScreenColumns * ScreenRows));
    EXPECT_TRUE(out.starts_with("\x1B[0;38;2;170;170;170;48;2;0;0;85m"));
}

TEST_F(PresenterTest, DirectColourRedrawsOnlyTheCellsThatShowTheChangedColour) {
    // Light grey on black everywhere; a full block shows only its foreground, a blank only its background.
    machine.screen().setCell(1, 1, {0xDB, 0x17});
    // Both cells are foreground 7 on background 1, so each of the two changes below touches a
    // colour they share, and the glyph decides whether it is seen.
    machine.screen().setCell(2, 1, {'x', 0x17});
    Presenter presenter(profileFor(ColourMode::directColour), TextEncoding::utf8, {});
    frame(presenter, 0);
    setDac(machine, 0x07, {63, 63, 63});
    const std::string light = frame(presenter, 100);
    EXPECT_EQ(countOf(light, " "), 0u) << "blanks do not show their foreground";
    EXPECT_EQ(countOf(light, "\u2588"), 1u) << "the full block";
    EXPECT_EQ(countOf(light, "x"), 1u);
    setDac(machine, 0x01, {0, 0, 63});
    const std::string blue = frame(presenter, 200);
    EXPECT_EQ(countOf(blue, "\u2588"), 0u) << "a full block does not show its background";
    EXPECT_EQ(countOf(blue, "x"), 1u);
}

TEST_F(PresenterTest, ARecolouredFrameDrawsOneColourAfterAnotherEachCellReachedTheShortestWay) {
    // Green and grey in runs that take turns along two rows, as the forms' labels do.
    for (int column = 1; column <= 40; ++column) {
        // Columns 1 to 4 are green, 5 to 8 grey and so on: ten runs a row, five of each colour,
        // twenty in the two rows.
        const std::uint8_t attribute = (column - 1) / 4 % 2 == 0 ? 0x02 : 0x07;
        machine.screen().setCell(column, 3, {'$', attribute});
        machine.screen().setCell(column, 4, {':', attribute});
    }
    Presenter presenter(profileFor(ColourMode::directColour), TextEncoding::utf8, {});
    const std::string first = frame(presenter, 0);
    setDac(machine, 0x02, {0, 63, 0});
    setDac(machine, 0x07, {21, 21, 21});
    const std::string recoloured = frame(presenter, 100);

    // The screen is as a terminal shows it drawn afresh in the new colours.
    Presenter afresh(profileFor(ColourMode::directColour), TextEncoding::utf8, {});
    std::string whole;
    afresh.present(machine, milliseconds(0), Presenter::Urgency::showEverything, whole);
    std::vector<testbed::ShownCell> shown;
    std::vector<testbed::ShownCell> wanted;
    shownAfter(first + recoloured, {}).shownCells(shown);
    shownAfter(whole, {}).shownCells(wanted);
    ASSERT_EQ(shown.size(), wanted.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // A blank's foreground is not seen: the pen may hold any.
        if (wanted[i].glyph == U' ') shown[i].foreground = wanted[i].foreground;
        EXPECT_EQ(shown[i], wanted[i]) << "cell " << i;
    }
    // One pen a colour, not one a run: two, the second changing only the foreground.
    EXPECT_EQ(countOf(recoloured, "m"), 2u) << recoloured;
    EXPECT_EQ(countOf(recoloured, "\x1B[38;2;85;85;85m"), 1u);
    // Along a row, a jump is a column (CHA) or a count (CUF), never the whole CUP.
    EXPECT_EQ(countOf(recoloured, "H"), 5u) << "each colour's first cell in each row, and the cursor at the end";
    EXPECT_EQ(countOf(recoloured, "G") + countOf(recoloured, "C"), 16u) << "the other runs' first cells";
}

TEST_F(PresenterTest, TwoHundredFiftySixColoursTakeTheNearestFixedColour) {
    machine.screen().setCell(1, 1, {'R', 0x4F});
    Presenter presenter(profileFor(ColourMode::fixed256), TextEncoding::utf8, {});
    EXPECT_TRUE(frame(presenter, 0).starts_with(std::string(Clear) + "\x1B[0;38;5;231;48;5;124mR"));
    // A change too small to move the nearest colour redraws nothing.
    setDac(machine, 0x04, {43, 0, 0});
    EXPECT_EQ(frame(presenter, 100), "");
    setDac(machine, 0x04, {20, 0, 0});
    EXPECT_EQ(frame(presenter, 200), "\x1B[0;38;5;231;48;5;52mR\x1B[1;1H");
}

TEST_F(PresenterTest, SixteenColoursIgnoreTheDac) {
    Presenter presenter = settled(profileFor(ColourMode::fixed16));
    // The sixteen colours go out as numbers and the terminal decides how they look, so a DAC
    // change has nothing to send and nothing to hold.
    setDac(machine, 0x07, {10, 10, 10});
    EXPECT_EQ(frame(presenter, 100), "");
    EXPECT_EQ(presenter.heldPaletteDue(), std::nullopt);
}

TEST_F(PresenterTest, ASmallerTerminalGetsTheTopLeftClippedNeverWrapped) {
    for (int column = 1; column <= ScreenColumns; ++column) {
        for (int row = 1; row <= ScreenRows; ++row) machine.screen().setCell(column, row, {'@', 0x07});
    }
    machine.screen().moveCursor({60, 20});
    Presenter presenter(profileFor(ColourMode::palette), TextEncoding::utf8, {40, 10});
    const std::string out = frame(presenter, 0);
    // The window holds 40 x 10 = 400 cells; the notice's lines, 21 and 22 characters long, cover
    // that many of them.
    EXPECT_EQ(countOf(out, "@"), 400u - 21u - 22u) << "but for the notice's two lines";
    for (int row = 2; row <= 10; ++row) {
        EXPECT_EQ(countOf(out, "\x1B[" + std::to_string(row) + ";1H"), 1u) << "each row placed, row " << row;
    }
    EXPECT_EQ(out.find("\x1B[11;"), std::string::npos);
    EXPECT_TRUE(out.ends_with("\x1B[10;40H\x1B[?25l")) << "a cursor outside the terminal is hidden";
    machine.screen().setCell(50, 5, {'!', 0x07});
    machine.screen().setCell(5, 15, {'!', 0x07});
    EXPECT_EQ(frame(presenter, 100), "") << "changes outside the terminal show nothing";
}

TEST_F(PresenterTest, AResizeRedrawsEverything) {
    // Hidden, so that no style sequence, with its space, goes out in the redraw, whose spaces are
    // counted below.
    machine.screen().setCursorShape(CursorShape::hidden);
    Presenter presenter = settled(profileFor(ColourMode::palette), {40, 10});
    presenter.resize({80, 25});
    const std::string out = frame(presenter, 100);
    EXPECT_TRUE(out.starts_with(Clear));
    EXPECT_EQ(countOf(out, " "), static_cast<std::size_t>(ScreenColumns * ScreenRows));
    EXPECT_NE(out.find("\x1B]4;0;#000000"), std::string::npos) << "the palette is set again";
}

TEST_F(PresenterTest, TheNormalCursorIsABlinkingUnderline) {
    machine.screen().setCursorShape(CursorShape::hidden);
    Presenter presenter = settled(profileFor(ColourMode::palette));
    machine.screen().setCursorShape(CursorShape::normal);
    machine.screen().moveCursor({12, 11});
    // Moves name the row first, so column 12, row 11 is 11;12. The style follows the show, while
    // hiding sends neither a move nor a style.
    EXPECT_EQ(frame(presenter, 100), "\x1B[11;12H\x1B[?25h\x1B[3 q");
    machine.screen().setCursorShape(CursorShape::hidden);
    EXPECT_EQ(frame(presenter, 200), "\x1B[?25l");
}

TEST_F(PresenterTest, LeavingPutsBackReportedEntriesAndResetsTheOthers) {
    TerminalProfile profile = profileFor(ColourMode::palette);
    profile.reportedPalette[0] = "rgb:0000/0000/0000";
    profile.reportedPalette[9] = "rgb:ffff/5454/5454";
    Presenter presenter = settled(profile);
    // leave takes no notice of this cursor: the screen is blank, so the prompt goes to 1,1.
    machine.screen().moveCursor({1, 20});
    std::string out;
    presenter.leave(machine, out);
    // Reported entries go back in one sequence each. The fourteen others share a reset that lists
    // them, since one with no list would take back all sixteen, the two just restored among them.
    EXPECT_EQ(out,
              "\x1B]4;0;rgb:0000/0000/0000\x1B\\\x1B]4;9;rgb:ffff/5454/5454\x1B\\"
              "\x1B]104;1;2;3;4;5;6;7;8;10;11;12;13;14;15\x1B\\"
              "\x1B[0m\x1B[1;1H\x1B[J\x1B[0 q\x1B[?25h");
}

TEST_F(PresenterTest, LeavingWritesBackNoReportedEntryThatIsNoColour) {
    TerminalProfile profile = profileFor(ColourMode::palette);
    // Written back after its entry number, this would be a query for entries 1 and 3, and the
    // answers would arrive as input. The text for entry 2 would carry a screen clear behind its
    // colour.
    profile.reportedPalette[1] = "?;3;?";
    profile.reportedPalette[2] = "rgb:0/0/0\x1B[2J";
    Presenter presenter = settled(profile);
    std::string out;
    presenter.leave(machine, out);
    EXPECT_TRUE(out.starts_with("\x1B]104\x1B\\")) << "reset like entries never reported";
}

// An empty style or blinking stands for a terminal that did not report it. Without a style the
// profile's cursorStyle stays at its default, and 0 q is expected; blinking is put back whether or
// not a style came.
struct CursorBackCase {
    const char* what;
    std::optional<int> style;
    std::optional<bool> blinking;
    std::string putBack;

    friend void PrintTo(const CursorBackCase& c, std::ostream* os) { *os << c.what; }
};

class CursorStyleBack : public PresenterTest, public ::testing::WithParamInterface<CursorBackCase> {};

TEST_P(CursorStyleBack, IsWhatTheTerminalReported) {
    TerminalProfile profile = profileFor(ColourMode::fixed16);
    profile.reportedCursorStyle = GetParam().style;
    profile.reportedCursorBlinking = GetParam().blinking;
    if (GetParam().style) profile.cursorStyle = CursorStyleUse::reportedAtEnd;
    // settled shows the cursor, which sets the underline; without that there would be no style for
    // leave to put back.
    Presenter presenter = settled(profile);
    std::string out;
    presenter.leave(machine, out);
    // The style comes before the blinking, since each style is a blinking or a steady one and
    // would override it, and the cursor is shown last.
    EXPECT_EQ(out, "\x1B[0m\x1B[1;1H\x1B[J" + GetParam().putBack + "\x1B[?25h");
}

INSTANTIATE_TEST_SUITE_P(Reports, CursorStyleBack,
                         ::testing::Values(CursorBackCase{"nothing reported: the terminal's default", std::nullopt,
                                                          std::nullopt, "\x1B[0 q"},
                                           CursorBackCase{"a steady block", 2, std::nullopt, "\x1B[2 q"},
                                           CursorBackCase{"a steady block, blinking reset", 2, false,
                                                          "\x1B[2 q\x1B[?12l"},
                                           CursorBackCase{"a blinking bar, blinking set", 5, true, "\x1B[5 q\x1B[?12h"},
                                           CursorBackCase{"blinking alone", std::nullopt, true, "\x1B[0 q\x1B[?12h"}),
                         test_support::NamedAfter<&CursorBackCase::what>{});

TEST_F(PresenterTest, AReportNotToBeTrustedGivesWayToTheTerminalsDefault) {
    TerminalProfile profile = profileFor(ColourMode::palette);
    profile.cursorStyle = CursorStyleUse::defaultAtEnd;
    profile.reportedCursorStyle = 1;
    Presenter presenter = settled(profile);
    std::string out;
    presenter.leave(machine, out);
    EXPECT_TRUE(out.ends_with("\x1B[0 q\x1B[?25h")) << "kitty's 1 is its steady block, put back by 0";
}

TEST_F(PresenterTest, AStyleThatCannotBePutBackIsNeverChanged) {
    TerminalProfile profile = profileFor(ColourMode::palette);
    // The use decides, not the reports: leave sends neither a style nor the blinking, though the
    // blinking was reported.
    profile.cursorStyle = CursorStyleUse::leftAlone;
    profile.reportedCursorBlinking = false;
    machine.screen().moveCursor({12, 11});
    Presenter presenter(profile, TextEncoding::utf8, {});
    EXPECT_EQ(countOf(frame(presenter, 0), "\x1B[?25h"), 1u) << "the cursor shown";
    std::string out;
    presenter.leave(machine, out);
    EXPECT_EQ(countOf(out, " q"), 0u) << out;
    EXPECT_EQ(countOf(out, "?12"), 0u) << "nor its blinking";
    EXPECT_TRUE(out.ends_with("\x1B[?25h"));
}

TEST_F(PresenterTest, AStyleNeverChangedIsNotPutBack) {
    // The underline goes out when the cursor is first shown, and it never is here, so leave has
    // nothing to undo although a style was reported.
    machine.screen().setCursorShape(CursorShape::hidden);
    TerminalProfile profile = profileFor(ColourMode::palette);
    profile.cursorStyle = CursorStyleUse::reportedAtEnd;
    profile.reportedCursorStyle = 2;
    Presenter presenter = settled(profile);
    std::string out;
    presenter.leave(machine, out);
    EXPECT_EQ(countOf(out, " q"), 0u) << "a run ended with its cursor hidden all along";
}

TEST_F(PresenterTest, ACursorShownBeforeTheStyleIsLearnedGetsTheUnderlineOnceItIs) {
    TerminalProfile unknown = profileFor(ColourMode::palette);
    // Until the terminal's style is known it is left alone. The cursor does not change after the
    // settled frame; the profile handed to learned is what makes the next frame send the
    // underline.
    unknown.cursorStyle = CursorStyleUse::leftAlone;
    Presenter presenter = settled(unknown);
    TerminalProfile reported = unknown;
    reported.cursorStyle = CursorStyleUse::reportedAtEnd;
    reported.reportedCursorStyle = 2;
    presenter.learned(reported, TextEncoding::utf8);
    EXPECT_EQ(countOf(frame(presenter, 100), "\x1B[3 q"), 1u);
    std::string out;
    presenter.leave(machine, out);
    EXPECT_TRUE(out.ends_with("\x1B[2 q\x1B[?25h")) << "and it goes back as reported";
}

TEST_F(PresenterTest, AfterAStopTheStyleIsSetAndPutBackAgain) {
    TerminalProfile profile = profileFor(ColourMode::palette);
    profile.cursorStyle = CursorStyleUse::reportedAtEnd;
    profile.reportedCursorStyle = 2;
    Presenter presenter = settled(profile);
    std::string stop;
    // leave also ends the presenter's record that the underline is set. If it kept that, the frame
    // after a stop would leave the user's own style in place and the second leave would have
    // nothing to put back.
    presenter.leave(machine, stop);
    EXPECT_EQ(countOf(stop, "\x1B[2 q"), 1u);
    EXPECT_EQ(countOf(frame(presenter, 100), "\x1B[3 q"), 1u) << "continued";
    std::string end;
    presenter.leave(machine, end);
    EXPECT_EQ(countOf(end, "\x1B[2 q"), 1u);
}

TEST_F(PresenterTest, LeavingWithNothingReportedResetsTheWholePalette) {
    Presenter presenter = settled(profileFor(ColourMode::palette));
    std::string out;
    presenter.leave(machine, out);
    EXPECT_EQ(out, "\x1B]104\x1B\\\x1B[0m\x1B[1;1H\x1B[J\x1B[0 q\x1B[?25h");
}

TEST_F(PresenterTest, LeavingTheLinuxConsoleResetsItsPalette) {
    Presenter presenter = settled(profileFor(ColourMode::linuxPalette));
    std::string out;
    presenter.leave(machine, out);
    EXPECT_EQ(out, "\x1B]R\x1B[0m\x1B[1;1H\x1B[J\x1B[0 q\x1B[?25h");
}

TEST_F(PresenterTest, WithDirectColourThePictureIsRedrawnInItBeforeThePaletteGoesBack) {
    machine.screen().setCell(1, 1, {'Z', 0x1E});
    // Palette mode with RGB colours at hand: the cells refer to entries, so resetting those would
    // recolour the picture left on the screen. Drawn once more in RGB values, it keeps its
    // colours.
    Presenter presenter = settled(profileFor(ColourMode::palette, true));
    std::string out;
    presenter.leave(machine, out);
    const std::size_t picture = out.find("\x1B[0;38;2;255;255;85;48;2;0;0;170mZ");
    const std::size_t paletteBack = out.find("\x1B]104\x1B\\");
    ASSERT_NE(picture, std::string::npos);
    ASSERT_NE(paletteBack, std::string::npos);
    EXPECT_LT(picture, paletteBack);
    // Cut at the palette reset, which leaves out the space in the 0 q that follows: 2,000 cells
    // less the Z.
    EXPECT_EQ(countOf(out.substr(0, paletteBack), " "), static_cast<std::size_t>(ScreenColumns * ScreenRows - 1));
}

TEST_F(PresenterTest, AfterLeavingTheNextFrameDrawsEverythingAgain) {
    Presenter presenter = settled(profileFor(ColourMode::palette));
    std::string out;
    presenter.leave(machine, out);
    // Others may write on the terminal after leave, so the next frame takes nothing drawn before
    // as still shown.
    EXPECT_TRUE(frame(presenter, 100).starts_with(Clear));
}

TEST_F(PresenterTest, ASmallWindowShowsTheSizeNeededOverItsTopLeftUntilItIsLargeEnough) {
    for (int column = 1; column <= ScreenColumns; ++column) {
        for (int row = 1; row <= ScreenRows; ++row) machine.screen().setCell(column, row, {'@', 0x1E});
    }
    Presenter presenter(profileFor(ColourMode::palette), TextEncoding::utf8, {40, 10});
    std::string out = frame(presenter, 0);
    testbed::ScreenModel small = shownAfter(out, {40, 10});
    EXPECT_EQ(rowShown(small, 1), "zemapp needs 80 x 25," + std::string(19, '@'));
    EXPECT_EQ(rowShown(small, 2), "this window is 40 x 10" + std::string(18, '@'));
    EXPECT_EQ(rowShown(small, 3), std::string(40, '@'));
    EXPECT_TRUE(inTerminalsOwnColours(small.shown(1, 1)));
    EXPECT_FALSE(inTerminalsOwnColours(small.shown(40, 1)));
    // A change under the notice leaves it; one beside it shows.
    machine.screen().setCell(1, 1, {'!', 0x1E});
    machine.screen().setCell(30, 1, {'!', 0x1E});
    out += frame(presenter, 100);
    small = shownAfter(out, {40, 10});
    EXPECT_EQ(rowShown(small, 1), "zemapp needs 80 x 25," + std::string(8, '@') + "!" + std::string(10, '@'));

    presenter.resize({80, 25});
    // The frame after a resize starts with a clear, so it can be replayed on its own in the new
    // size. The ! at 1,1, which the notice kept off the terminal, must appear now: a change under
    // the notice is put off, not lost.
    const testbed::ScreenModel whole = shownAfter(frame(presenter, 200), {80, 25});
    EXPECT_EQ(rowShown(whole, 1), "!" + std::string(28, '@') + "!" + std::string(50, '@'));
    EXPECT_EQ(rowShown(whole, 2), std::string(80, '@'));
}

TEST_F(PresenterTest, ASmallWindowSaysSoOnlyWhileSomethingDrawnIsOutOfView) {
    for (int column = 1; column <= ScreenColumns; ++column) {
        for (int row = 1; row <= ScreenRows - 1; ++row) machine.screen().setCell(column, row, {'@', 0x1E});
    }
    Presenter presenter(profileFor(ColourMode::palette), TextEncoding::utf8, {80, 24});
    std::string out = frame(presenter, 0);
    EXPECT_EQ(out.find("zemapp needs"), std::string::npos) << "row 25 is blank: nothing is lost";
    // One cell drawn in the row out of view brings the notice. At 44 characters it fits on one
    // line of 80 and leaves 36 cells.
    machine.screen().setCell(1, 25, {'!', 0x1E});
    out += frame(presenter, 100);
    testbed::ScreenModel shown = shownAfter(out, {80, 24});
    EXPECT_EQ(rowShown(shown, 1), "zemapp needs 80 x 25, this window is 80 x 24" + std::string(36, '@'));
    // Blank on black again, row 25 holds nothing to miss, and the cells the notice covered must be
    // sent although the machine has not changed them.
    machine.screen().setCell(1, 25, {' ', 0x07});
    out += frame(presenter, 200);
    shown = shownAfter(out, {80, 24});
    EXPECT_EQ(rowShown(shown, 1), std::string(80, '@')) << "gone, and the cells under it drawn again";
}

// The longest wording that fits wins. In full it takes 44 columns; split in two lines it takes 22,
// which suits the 40 x 10 window; 20 columns have room for "needs" and "now", and 12 for the bare
// sizes. The 30 x 1 window is wide enough for the two long lines but has one row, so it gets the
// shorter wording in 25 columns. At 4 columns the text is cut, 80x25 to 80x2.
struct NoticeCase {
    const char* what;
    TerminalSize size;
    std::vector<std::string> lines;
};

class SmallWindowNotice : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(SmallWindowNotice, SaysAsMuchAsTheWindowHolds) {
    EXPECT_EQ(smallWindowNotice(GetParam().size), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, SmallWindowNotice,
    ::testing::Values(NoticeCase{"the screen's own size", {80, 25}, {}}, NoticeCase{"larger", {132, 50}, {}},
                      NoticeCase{"one row short", {80, 24}, {"zemapp needs 80 x 25, this window is 80 x 24"}},
                      NoticeCase{"one column short", {79, 25}, {"zemapp needs 80 x 25, this window is 79 x 25"}},
                      NoticeCase{"half the width", {40, 10}, {"zemapp needs 80 x 25,", "this window is 40 x 10"}},
                      NoticeCase{"narrow", {20, 5}, {"needs 80 x 25,", "now 20 x 5"}},
                      NoticeCase{"one row", {30, 1}, {"needs 80 x 25, now 30 x 1"}},
                      NoticeCase{"tiny", {12, 3}, {"80x25 12x3"}},
                      NoticeCase{"too small for any of it", {4, 2}, {"80x2", "4x2"}}),
    test_support::NamedAfter<&NoticeCase::what>{});

TEST_F(PresenterTest, StandardOutputsBellsRingOnTheTerminalOnceEach) {
    Presenter presenter = settled(profileFor(ColourMode::palette));
    machine.deliverOutput(0x07);
    machine.deliverOutput(0x07);
    const std::string rung = frame(presenter, 100);
    EXPECT_EQ(countOf(rung, "\a"), 2u);
    EXPECT_TRUE(rung.ends_with("\a")) << "after what the screen shows";
    EXPECT_EQ(frame(presenter, 200), "") << "each rings once";
}

struct LeaveCase {
    const char* what;
    ColourMode mode;
    TerminalSize size;
    std::function<void(TextMachine&)> arrange;
    CursorPosition promptAt;  // as the terminal shows it afterwards
};

class LeavingTheTerminal : public ::testing::TestWithParam<LeaveCase> {};

// Wherever the run ends, the shell's prompt comes at the start of the row below what the
// screen shows, and every cell from there on is in the terminal's own colours, so that a
// cursor drawn in a cell's colour (qterminal's) stays visible.
TEST_P(LeavingTheTerminal, PutsThePromptBelowThePictureOnTheTerminalsOwnColours) {
    const LeaveCase& c = GetParam();
    TextMachine machine;
    machine.screen().moveCursor({12, 11});  // in a field's box
    c.arrange(machine);
    Presenter presenter(profileFor(c.mode, c.mode == ColourMode::palette), TextEncoding::utf8, c.size);
    std::string out;
    presenter.present(machine, milliseconds(0), Presenter::Urgency::showEverything, out);
    presenter.leave(machine, out);
    const testbed::ScreenModel shown = shownAfter(out, c.size);
    EXPECT_EQ(shown.cursor(), (testbed::ModelCursor{c.promptAt.column, c.promptAt.row}));
    for (int row = c.promptAt.row; row <= c.size.rows; ++row) {
        for (int column = 1; column <= c.size.columns; ++column) {
            const testbed::ShownCell cell = shown.shown(column, row);
            EXPECT_EQ(cell.glyph, U' ') << "column " << column << ", row " << row;
            EXPECT_TRUE(inTerminalsOwnColours(cell)) << "column " << column << ", row " << row;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ends, LeavingTheTerminal,
    ::testing::Values(LeaveCase{"a blank screen", ColourMode::palette, {80, 25}, [](TextMachine&) {}, {1, 1}},
                      LeaveCase{"the first form",
                                ColourMode::palette,
                                {80, 25},
                                [](TextMachine& m) {
                                    m.screen().setCell(50, 21, {'.', 0x08});
                                },
                                {1, 22}},
                      LeaveCase{"in direct colour",
                                ColourMode::directColour,
                                {80, 25},
                                [](TextMachine& m) {
                                    m.screen().setCell(50, 21, {'.', 0x08});
                                },
                                {1, 22}},
                      LeaveCase{"a blank on a colour shows",
                                ColourMode::palette,
                                {80, 25},
                                [](TextMachine& m) {
                                    // A blank on background 1 is a visible patch of blue, so it
                                    // counts as part of the picture.
                                    m.screen().setCell(3, 23, {' ', 0x10});
                                },
                                {1, 24}},
                      LeaveCase{"without colour a blank shows nothing",
                                ColourMode::none,
                                {80, 25},
                                [](TextMachine& m) {
                                    m.screen().setCell(3, 4, {'x', 0x07});
                                    // With no colour sent, the blank in row 23 looks like an empty
                                    // cell, and the x in row 4 is the lowest thing seen, so the
                                    // prompt goes to row 5.
                                    m.screen().setCell(3, 23, {' ', 0x10});
                                },
                                {1, 5}},
                      LeaveCase{"the last row: the terminal scrolls",
                                ColourMode::palette,
                                {80, 25},
                                [](TextMachine& m) {
                                    // No row is left below the x, so the terminal scrolls by one
                                    // and the prompt takes the emptied row 25.
                                    m.screen().setCell(1, 25, {'x', 0x07});
                                },
                                {1, 25}},
                      LeaveCase{"a window wider and taller",
                                ColourMode::palette,
                                {100, 40},
                                [](TextMachine& m) {
                                    m.screen().setCell(80, 25, {'x', 0x07});
                                },
                                {1, 26}},
                      LeaveCase{"a small window: what it shows",
                                ColourMode::palette,
                                {40, 10},
                                [](TextMachine& m) {
                                    m.screen().setCell(5, 7, {'x', 0x07});
                                    // Column 45 here and row 12 in the next call are outside 40 x
                                    // 10, so the picture shown ends with the x in row 7.
                                    m.screen().setCell(45, 8, {'y', 0x07});
                                    m.screen().setCell(5, 12, {'z', 0x07});
                                },
                                {1, 8}},
                      // Shown while something is out of view, the notice is drawn over at the end.
                      LeaveCase{"a small window's notice is gone",
                                ColourMode::palette,
                                {40, 10},
                                [](TextMachine& m) {
                                    // Out of view, this brings up the notice in rows 1 and 2 while
                                    // the cells in view are blank. The notice is no part of the
                                    // picture, so the prompt goes to row 1 and not to row 3 below
                                    // it.
                                    m.screen().setCell(50, 20, {'x', 0x07});
                                },
                                {1, 1}}),
    test_support::NamedAfter<&LeaveCase::what>{});

TEST_F(PresenterTest, WithoutColourOnlyGlyphsGoOutAndTheTerminalKeepsItsOwnColours) {
    machine.screen().setCell(1, 1, {'R', 0x4F});
    machine.screen().setCell(2, 1, {'b', 0x9C});
    Presenter presenter(profileFor(ColourMode::none), TextEncoding::utf8, {});
    std::string out = frame(presenter, 0);
    setDac(machine, 0x04, {63, 0, 0});
    out += frame(presenter, 100);
    machine.screen().setCell(3, 1, {'G', 0x2A});
    out += frame(presenter, 200);
    presenter.leave(machine, out);
    for (const testbed::EscapeSequence& sequence : sequencesIn(out)) {
        EXPECT_NE(sequence.kind, testbed::SequenceKind::operatingSystemCommand) << "no palette: " << sequence.body;
        if (sequence.kind == testbed::SequenceKind::controlSequence && sequence.final == 'm') {
            EXPECT_EQ(sequence.body, "0") << "no colour, no blink: only the reset";
        }
    }
    const testbed::ScreenModel shown = shownAfter(out, {80, 25});
    EXPECT_EQ(rowShown(shown, 1).substr(0, 3), "RbG");
    for (int column = 1; column <= 3; ++column) EXPECT_TRUE(inTerminalsOwnColours(shown.shown(column, 1)));
}

TEST_F(PresenterTest, ATerminalThatReportedAltAsAnAccentIsAskedForEscapeAndPutBack) {
    TerminalProfile profile = profileFor(ColourMode::palette);
    // Stands for a terminal that reported mode 1036 as reset. The first frame sets the mode and
    // leave resets it; a terminal with no such report is sent neither, so a setting of its own is
    // not disturbed.
    profile.altSendsEscapeReset = true;
    Presenter presenter(profile, TextEncoding::utf8, {});
    const std::string first = frame(presenter, 0);
    EXPECT_EQ(countOf(first, "\x1B[?1036h"), 1u);
    machine.screen().setCell(1, 1, {'x', 0x07});
    EXPECT_EQ(countOf(frame(presenter, 100), "\x1B[?1036"), 0u) << "asked once";
    std::string left;
    presenter.leave(machine, left);
    EXPECT_EQ(countOf(left, "\x1B[?1036l"), 1u);
    EXPECT_EQ(countOf(frame(presenter, 200), "\x1B[?1036h"), 1u) << "after a stop, asked again";

    Presenter unasked = settled(profileFor(ColourMode::palette));
    std::string unaskedLeft;
    unasked.leave(machine, unaskedLeft);
    EXPECT_EQ(countOf(unaskedLeft, "\x1B[?1036"), 0u) << "a terminal that did not report it reset is left alone";
}

// Over a slow link a screen of one colour is erased in it. A cell's glyph unseen (a blank, or a
// glyph in its background's colour) looks the same as the blank the erase leaves.
testbed::ShownCell asSeen(testbed::ShownCell cell) {
    // A black x on black and a blank with a grey foreground on black both become a blank, black on
    // black, and compare equal. The background is kept, so a cell of another colour still differs.
    if (cell.glyph == U' ' || cell.foreground == cell.background) {
        cell.glyph = U' ';
        cell.foreground = cell.background;
    }
    return cell;
}

// What a terminal shows after `shownBytes` is what it shows of the machine drawn afresh, cell
// for cell as seen.
void expectShownAsDrawnAfresh(const TextMachine& machine, ColourMode mode, TerminalSize size,
                              const std::string& shownBytes) {
    // The reference is not told of a slow link, so the shorter ways of drawing that are under test
    // play no part in it.
    Presenter afresh(profileFor(mode), TextEncoding::utf8, size);
    std::string whole;
    afresh.present(machine, milliseconds(0), Presenter::Urgency::showEverything, whole);
    std::vector<testbed::ShownCell> shown;
    std::vector<testbed::ShownCell> wanted;
    shownAfter(shownBytes, size).shownCells(shown);
    shownAfter(whole, size).shownCells(wanted);
    ASSERT_EQ(shown.size(), wanted.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // Cells run row by row: in 80 columns, index 80 is column 1, row 2. ASSERT stops at the
        // first difference, so a shifted picture does not report each cell.
        ASSERT_EQ(asSeen(shown[i]), asSeen(wanted[i])) << "cell " << i % static_cast<std::size_t>(size.columns) + 1
                                                       << ", row " << i / static_cast<std::size_t>(size.columns) + 1;
    }
}

void fillScreen(TextMachine& machine, Cell cell) {
    for (int row = 1; row <= ScreenRows; ++row) {
        for (int column = 1; column <= ScreenColumns; ++column) machine.screen().setCell(column, row, cell);
    }
}

// Glyphs of every colour on black, as a picture: each row in a colour of its own.
void drawPicture(TextMachine& machine) {
    for (int row = 1; row <= ScreenRows; ++row) {
        for (int column = 1; column <= ScreenColumns; column += 2) {
            // The remainder plus one gives 1 to 15, never 0, which would be black on black; row 14
            // has 15 and row 15 starts again at 1. The columns between stay blank, so no two
            // glyphs touch.
            machine.screen().setCell(column, row, {0xB2, static_cast<std::uint8_t>(row % 15 + 1)});
        }
    }
}

void paletteToBlack(TextMachine& machine) {
    for (const std::uint8_t dacRegister : AttributePalette) setDac(machine, dacRegister, {0, 0, 0});
}

struct OneColourCase {
    const char* what;
    ColourMode mode;
    TerminalSize size;
    // What the screen shows before the frame that is erased, and what makes it one colour.
    std::function<void(TextMachine&)> before;
    std::function<void(TextMachine&)> oneColour;
    // That frame draws everything (the first, or one after a resize): where the palette is
    // set, a change of its colours alone draws no cell.
    bool drawnAfresh = false;
};

class OneColourScreen : public PresenterTest, public ::testing::WithParamInterface<OneColourCase> {};

TEST_P(OneColourScreen, IsErasedInItAndShowsAsDrawnAndTheColoursThatComeBackBringTheGlyphs) {
    const OneColourCase& test = GetParam();
    // Taken before test.before runs, since in one row that blackens the palette itself; the
    // fade-in at the end needs the colours from before that.
    const VgaDac colours = machine.dac();
    test.before(machine);
    Presenter presenter(profileFor(test.mode), TextEncoding::utf8, test.size);
    presenter.linkIsSlow();
    std::string shownBytes = frame(presenter, 0);
    test.oneColour(machine);
    if (test.drawnAfresh) presenter.invalidate();
    const std::string erased = frame(presenter, 100);
    shownBytes += erased;
    // 2,000 / 4 = 500 bytes; a byte or more for each cell would come to 2,000 at least.
    EXPECT_LT(erased.size(), static_cast<std::size_t>(ScreenColumns * ScreenRows / 4))
        << "a pen and an erase, not a cell at a time: " << erased.size() << " bytes";

    expectShownAsDrawnAfresh(machine, test.mode, test.size, shownBytes);

    // The colours come back (a fade-in's end): every glyph shows again, each in its colours.
    machine.dac() = colours;
    // The erase wiped glyphs the machine still holds. A presenter that took them as drawn would
    // send too little now, so the whole run of bytes is replayed and compared once more.
    shownBytes += frame(presenter, 200);
    expectShownAsDrawnAfresh(machine, test.mode, test.size, shownBytes);
}

INSTANTIATE_TEST_SUITE_P(
    SlowLink, OneColourScreen,
    ::testing::Values(
        OneColourCase{
            "a fade-out's end in direct colour", ColourMode::directColour, {80, 25}, drawPicture, paletteToBlack},
        OneColourCase{"a picture shown while the palette is black, in direct colour",
                      ColourMode::directColour,
                      {80, 25},
                      paletteToBlack,
                      [](TextMachine& m) {
                          drawPicture(m);
                          // A glyph in its own background's colour is as unseen.
                          m.screen().setCell(2, 1, {'x', 0x11});
                      }},
        OneColourCase{"a blank screen faded to grey in direct colour, a terminal larger than the screen",
                      ColourMode::directColour,
                      {100, 30},
                      [](TextMachine&) {},
                      [](TextMachine& m) {
                          // The register of text colour 0 turns grey while the cells stay the
                          // same. The window has 20 columns and 5 rows beyond the screen, and the
                          // comparison takes them in: the grey must end where cell-by-cell drawing
                          // ends it.
                          setDac(m, AttributePalette[0], {45, 45, 45});
                      }},
        OneColourCase{"a blank screen in one entry, palette mode",
                      ColourMode::palette,
                      {80, 25},
                      [](TextMachine&) {},
                      [](TextMachine& m) {
                          fillScreen(m, {' ', 0x17});
                      },
                      true},
        OneColourCase{"glyphs in their background's entry, palette mode",
                      ColourMode::palette,
                      {80, 25},
                      [](TextMachine&) {},
                      [](TextMachine& m) {
                          // Foreground and background are both entry 3, so the # cannot be told
                          // from a blank whatever colour that entry has.
                          fillScreen(m, {'#', 0x33});
                      },
                      true}),
    test_support::NamedAfter<&OneColourCase::what>{});

TEST_F(PresenterTest, OverASlowLinkEachCellDrawnIsReachedTheShortestWayAndShowsTheSame) {
    Presenter fast(profileFor(ColourMode::palette), TextEncoding::utf8, {});
    Presenter slow(profileFor(ColourMode::palette), TextEncoding::utf8, {});
    slow.linkIsSlow();
    std::string fastBytes = frame(fast, 0);
    std::string slowBytes = frame(slow, 0);
    // Words along two rows, as a form's labels.
    for (const int column : {5, 6, 9, 30, 31, 32}) {
        // Three runs a row: 5 and 6, 9, and 30 to 32. Two rows make six, and each costs the fast
        // presenter a CUP; with the cursor's move that is 7. The slow one places the first run of
        // each row and the cursor, which is 3.
        machine.screen().setCell(column, 3, {'a', 0x1E});
        machine.screen().setCell(column, 4, {'b', 0x07});
    }
    const std::string fastFrame = frame(fast, 100);
    const std::string slowFrame = frame(slow, 100);
    EXPECT_EQ(countOf(fastFrame, "H"), 7u) << "a CUP a run, and the cursor's";
    EXPECT_EQ(countOf(slowFrame, "H"), 3u) << "a CUP a row, and the cursor's: " << slowFrame;
    EXPECT_LT(slowFrame.size(), fastFrame.size());
    // The gap is columns 7 and 8, blank on black. Row 4's pen is on black too, so two spaces are
    // shorter than a move sequence; row 3's pen is on blue, and spaces would paint the gap.
    EXPECT_NE(slowFrame.find("bb  b"), std::string::npos) << "two blanks in the pen's background for a move";
    EXPECT_EQ(slowFrame.find("aa  a"), std::string::npos) << "the pen's background is another";
    fastBytes += fastFrame;
    slowBytes += slowFrame;
    std::vector<testbed::ShownCell> shown;
    std::vector<testbed::ShownCell> wanted;
    shownAfter(slowBytes, {}).shownCells(shown);
    shownAfter(fastBytes, {}).shownCells(wanted);
    ASSERT_EQ(shown.size(), wanted.size());
    for (std::size_t i = 0; i < shown.size(); ++i) ASSERT_EQ(asSeen(shown[i]), asSeen(wanted[i])) << "cell " << i;
}

// The counterpart of the erased screens: each row lacks something an erase needs, so drawnGlyph
// must turn up in the second frame. U+2593 is the picture's 0xB2.
struct DrawnCase {
    const char* what;
    ColourMode mode;
    bool slowLink;
    std::function<void(TextMachine&)> before;
    std::function<void(TextMachine&)> change;
    std::string_view drawnGlyph;  // in the frame
};

class NotErased : public PresenterTest, public ::testing::WithParamInterface<DrawnCase> {};

TEST_P(NotErased, IsDrawnCellByCell) {
    const DrawnCase& test = GetParam();
    Presenter presenter(profileFor(test.mode), TextEncoding::utf8, {});
    if (test.slowLink) presenter.linkIsSlow();
    test.before(machine);
    // These bytes are dropped because a first frame clears the terminal, and the search for ESC [
    // 2 J below is about the change alone.
    frame(presenter, 0);
    test.change(machine);
    const std::string out = frame(presenter, 100);
    EXPECT_EQ(out.find("\x1B[2J"), std::string::npos) << out;
    EXPECT_NE(out.find(test.drawnGlyph), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(
    Screens, NotErased,
    ::testing::Values(DrawnCase{"on a fast link", ColourMode::directColour, false, drawPicture, paletteToBlack,
                                "\u2593"},
                      DrawnCase{"one glyph seen", ColourMode::directColour, true, drawPicture,
                                [](TextMachine& m) {
                                    paletteToBlack(m);
                                    // Green goes back to its default level, so the two rows in
                                    // text colour 2, rows 1 and 16, stay seen and the screen is
                                    // not of one colour.
                                    setDac(m, AttributePalette[2], {0, 42, 0});
                                },
                                "\u2593"},
                      DrawnCase{"two entries of one colour now, palette mode", ColourMode::palette, true, drawPicture,
                                [](TextMachine& m) {
                                    fillScreen(m, {' ', 0x00});
                                    m.screen().setCell(40, 12, {'x', 0x01});
                                    // Entries 0 and 1 both look black now, but the terminal keeps
                                    // an entry for each cell: erased in entry 0, the x would stay
                                    // unseen when entry 1 gets a colour again.
                                    setDac(m, AttributePalette[1], {0, 0, 0});
                                },
                                "x"},
                      DrawnCase{"fewer cells to draw than an erase costs", ColourMode::directColour, true,
                                [](TextMachine& m) {
                                    fillScreen(m, {' ', 0x00});
                                    for (int column = 1; column <= 10; ++column)
                                        m.screen().setCell(column, 5, {'x', 0x01});
                                },
                                [](TextMachine& m) {
                                    // The ten cells turn black on black and the screen becomes one
                                    // colour, yet ten glyphs cost less than an erase, so the x
                                    // goes out although it cannot be seen.
                                    setDac(m, AttributePalette[1], {0, 0, 0});
                                },
                                "x"}),
    test_support::NamedAfter<&DrawnCase::what>{});

// Runs of one glyph in one colour over a slow link, where the terminal repeats glyphs: what the
// terminal shows is what it would show drawn glyph by glyph, and the frame has the REPs it should.
struct RepeatCase {
    const char* what;
    ColourMode mode;
    GlyphRepeat repeat;
    bool slowLink;
    TerminalSize size;
    std::function<void(TextMachine&)> before;  // drawn first
    std::function<void(TextMachine&)> change;  // then this frame
    // REP repeats the glyph before it, so a run of ten is the glyph and a count of 9.
    std::vector<std::string> repeats;          // the count of each REP the frame holds, in order
};

void rowOf(TextMachine& m, int row, int from, int to, Cell cell) {
    for (int column = from; column <= to; ++column) m.screen().setCell(column, row, cell);
}

class RepeatedRun : public PresenterTest, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(RepeatedRun, ShowsAsDrawnGlyphByGlyph) {
    const RepeatCase& test = GetParam();
    TerminalProfile profile = profileFor(test.mode);
    profile.glyphRepeat = test.repeat;
    Presenter presenter(profile, TextEncoding::utf8, test.size);
    if (test.slowLink) presenter.linkIsSlow();
    test.before(machine);
    std::string shownBytes = frame(presenter, 0);
    test.change(machine);
    const std::string changed = frame(presenter, 100);
    shownBytes += changed;

    std::vector<std::string> repeats;
    // Reads the changed frame alone. REP is a control sequence ending in b, and going by sequences
    // keeps a b drawn as a glyph from being taken for one.
    for (const testbed::EscapeSequence& sequence : sequencesIn(changed)) {
        if (sequence.kind == testbed::SequenceKind::controlSequence && sequence.final == 'b') {
            repeats.push_back(sequence.body);
        }
    }
    EXPECT_EQ(repeats, test.repeats) << changed;
    // The counts alone would not show a repeat in the wrong place or one that runs over a
    // neighbour; the replay does.
    expectShownAsDrawnAfresh(machine, test.mode, test.size, shownBytes);
}

const auto NothingFirst = [](TextMachine&) {};
// Ten half blocks red on green from column 5 of row 3, and three letters after a gap: two
// letters repeated cost what they cost written.
const auto HalfBlocksAndLetters = [](TextMachine& m) {
    // A half block is three bytes in UTF-8, so nine more take 27, and ESC [ 9 b takes four.
    rowOf(m, 3, 5, 14, {0xDC, 0x24});
    rowOf(m, 3, 20, 22, {'x', 0x07});
};

INSTANTIATE_TEST_SUITE_P(SlowLink, RepeatedRun,
                         ::testing::Values(RepeatCase{"a run drawn as its glyph and a repeat",
                                                      ColourMode::palette,
                                                      GlyphRepeat::every,
                                                      true,
                                                      {80, 25},
                                                      NothingFirst,
                                                      HalfBlocksAndLetters,
                                                      {"9"}},
                                           RepeatCase{"not on a fast link",
                                                      ColourMode::palette,
                                                      GlyphRepeat::every,
                                                      false,
                                                      {80, 25},
                                                      NothingFirst,
                                                      HalfBlocksAndLetters,
                                                      {}},
                                           RepeatCase{"not where the terminal does not repeat",
                                                      ColourMode::palette,
                                                      GlyphRepeat::never,
                                                      true,
                                                      {80, 25},
                                                      NothingFirst,
                                                      HalfBlocksAndLetters,
                                                      {}},
                                           RepeatCase{"ASCII alone where only that is repeated",
                                                      ColourMode::palette,
                                                      GlyphRepeat::asciiOnly,
                                                      true,
                                                      {80, 25},
                                                      NothingFirst,
                                                      [](TextMachine& m) {
                                                          rowOf(m, 3, 5, 14, {0xDC, 0x24});
                                                          // Eleven letters, one written and ten repeated. The
                                                          // half blocks above are not ASCII and are written
                                                          // out in full.
                                                          rowOf(m, 3, 20, 30, {'x', 0x07});
                                                      },
                                                      {"10"}},
                                           RepeatCase{"a run broken by another colour",
                                                      ColourMode::palette,
                                                      GlyphRepeat::every,
                                                      true,
                                                      {80, 25},
                                                      NothingFirst,
                                                      [](TextMachine& m) {
                                                          rowOf(m, 3, 5, 14, {0xDC, 0x24});
                                                          // Column 9 splits the run into 5 to 8 and 10 to 14:
                                                          // four cells give a repeat of 3, five give 4, and
                                                          // the cell between is written once.
                                                          m.screen().setCell(9, 3, {0xDC, 0x42});
                                                      },
                                                      {"3", "4"}},
                                           RepeatCase{"a whole row short of the window's last column",
                                                      ColourMode::palette,
                                                      GlyphRepeat::every,
                                                      true,
                                                      {80, 25},
                                                      NothingFirst,
                                                      [](TextMachine& m) {
                                                          // 1 + 78 = 79, so the repeat stops at column 79 and
                                                          // the glyph in column 80 is written by itself.
                                                          rowOf(m, 7, 1, 80, {0xB2, 0x05});
                                                      },
                                                      {"78"}},
                                           RepeatCase{"to the screen's last column in a wider window",
                                                      ColourMode::palette,
                                                      GlyphRepeat::every,
                                                      true,
                                                      {100, 30},
                                                      NothingFirst,
                                                      [](TextMachine& m) {
                                                          // Column 80 is not the window's last here, so the
                                                          // repeat may run to it: 1 + 79.
                                                          rowOf(m, 7, 1, 80, {0xB2, 0x05});
                                                      },
                                                      {"79"}},
                                           // Cells that show the same already are written again only inside a run.
                                           RepeatCase{"over cells shown already, up to the last that changed",
                                                      ColourMode::palette,
                                                      GlyphRepeat::every,
                                                      true,
                                                      {80, 25},
                                                      [](TextMachine& m) {
                                                          rowOf(m, 3, 5, 20, {0xDB, 0x01});
                                                      },
                                                      [](TextMachine& m) {
                                                          // These four match the cells from 5 to 8, which are
                                                          // shown already. A repeat could run on to column 8,
                                                          // but the last change in that run is column 4, so
                                                          // the count is 3.
                                                          rowOf(m, 3, 1, 4, {0xDB, 0x01});
                                                          rowOf(m, 3, 9, 9, {0xDB, 0x02});
                                                      },
                                                      {"3"}},
                                           RepeatCase{"a recoloured run in direct colour",
                                                      ColourMode::directColour,
                                                      GlyphRepeat::every,
                                                      true,
                                                      {80, 25},
                                                      HalfBlocksAndLetters,
                                                      [](TextMachine& m) {
                                                          // The cells stay the same and their red alone
                                                          // changes: the ten half blocks are drawn again as
                                                          // one run, and the letters, with no red in them,
                                                          // need nothing.
                                                          setDac(m, 0x04, {63, 0, 0});
                                                      },
                                                      {"9"}}),
                         test_support::NamedAfter<&RepeatCase::what>{});

}  // namespace
}  // namespace zem
