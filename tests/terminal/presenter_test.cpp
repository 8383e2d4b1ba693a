// The presenter's output, byte for byte, from a machine set up by hand: the palette through
// OSC 4 and the Linux console's ESC ] P, cells in direct and 256 colours, the frame rate of
// palette changes, clipping to a small terminal, the cursor, and what is left at exit.

#include "terminal/presenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>

#include "support/case_names.h"

namespace zem {
namespace {

using std::chrono::milliseconds;

// Attributes are reset before the erase, since many terminals fill erased cells with the current
// background. The cursor is left at home, so row 1 can be drawn without a move.
constexpr std::string_view Clear = "\x1B[0m\x1B[H\x1B[2J";

// `directColour` is set apart from `mode`: a terminal driven through its palette may also show
// direct colour, which matters when the presenter leaves.
TerminalProfile profileFor(ColourMode mode, bool directColour = false) {
    TerminalProfile profile;
    profile.colourMode = mode;
    profile.hasDirectColour = directColour;
    return profile;
}

// Counts matches that do not overlap. `piece` must not be empty: an empty one is found again at
// the same place and the loop never ends.
std::size_t countOf(const std::string& text, std::string_view piece) {
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++count;
    return count;
}

// Channels are the DAC's 6-bit values, 0 to 63. The expected bytes show them widened to 8 bits,
// the top two bits repeated at the bottom: 10 gives 40 (0x28), 32 gives 130 (0x82), 63 gives 255.
void setDac(TextMachine& machine, int dacRegister, RgbTriple colour) { machine.dac().setColour(dacRegister, colour); }

// Tests change `machine` and then ask for a frame at a time of their own choosing, so no real
// clock is involved. A presenter remembers what it last sent, so the order of frames within a test
// matters.
class PresenterTest : public ::testing::Test {
protected:
    // Presents once and returns the frame.
    std::string frame(Presenter& presenter, int atMs, Presenter::Urgency urgency = Presenter::Urgency::mayHoldPalette) {
        // Starts empty for each call, so the result is what this one frame wrote.
        std::string out;
        presenter.present(machine, milliseconds(atMs), urgency, out);
        return out;
    }
    // A blank screen drawn once, so that the next frame shows only the difference.
    Presenter settled(const TerminalProfile& profile, TerminalSize size = {}) {
        // The frame at 0 ms is thrown away, but it still counts as a palette frame: the waits the
        // tests check run from it. Whatever a test sets on the machine before calling this is
        // already on the terminal afterwards.
        Presenter presenter(profile, TextEncoding::utf8, size);
        frame(presenter, 0);
        return presenter;
    }

    // GoogleTest builds a new fixture for each test, so changes to the screen, DAC or cursor do
    // not carry over.
    TextMachine machine;
};

TEST_F(PresenterTest, FirstFrameClearsSetsTheWholePaletteAndDrawsEveryCell) {
    machine.screen().setCursorShape(CursorShape::hidden);
    Presenter presenter(profileFor(ColourMode::palette), TextEncoding::utf8, {});
    const std::string out = frame(presenter, 0);
    // The default palette, in ANSI's order: entry 1 is the PC's red (4), entry 3 its brown (DAC 20).
    const std::string palette =
        "\x1B]4;0;#000000;4;#0000aa;2;#00aa00;6;#00aaaa;1;#aa0000;5;#aa00aa;"
        "3;#aa5500;7;#aaaaaa;8;#555555;12;#5555ff;10;#55ff55;14;#55ffff;"
        "9;#ff5555;13;#ff55ff;11;#ffff55;15;#ffffff\x1B\\";
    // Blanks from the cleared terminal's home on; after column 80 each row is placed anew.
    std::string cells = "\x1B[0;37;40m" + std::string(ScreenColumns, ' ');
    // Row 1 has no move because the clear left the cursor at home; the other 24 rows each get one.
    for (int row = 2; row <= ScreenRows; ++row)
        cells += "\x1B[" + std::to_string(row) + ";1H" + std::string(ScreenColumns, ' ');
    EXPECT_EQ(out, std::string(Clear) + palette + cells + "\x1B[1;1H\x1B[?25l");
}

// The later time and the urgent call matter here: neither a passed interval nor `showEverything`
// makes the presenter repeat what is already shown.
TEST_F(PresenterTest, NothingChangedWritesNothing) {
    Presenter presenter = settled(profileFor(ColourMode::palette));
    EXPECT_EQ(frame(presenter, 100), "");
    EXPECT_EQ(frame(presenter, 200, Presenter::Urgency::showEverything), "");
}

// Attribute 0x1E is foreground 14 on background 1. PC colours swap the red and blue bits against
// ANSI's, so 14 becomes bright 3 (93) and 1 becomes 4 (44). `setCell` takes the column first, the
// escape sequence the row first.
TEST_F(PresenterTest, OneChangedCellIsOneMoveOnePenOneGlyph) {
    Presenter presenter = settled(profileFor(ColourMode::palette));
    machine.screen().setCell(5, 3, {'A', 0x1E});  // yellow on blue
    EXPECT_EQ(frame(presenter, 100), "\x1B[3;5H\x1B[93;44mA\x1B[1;1H") << "the pen says only what differs";
    // Cells in a row go out as one run; blink is SGR 5, and only a reset takes it back; a bright
    // foreground is 90-97, not bold.
    machine.screen().setCell(6, 3, {'B', 0x9C});
    // 0x9C keeps background 1, so only 91 and blink are sent. 0x4C has no blink: the reset that
    // ends it also drops both colours, and 91 must be said again beside the new 41.
    machine.screen().setCell(7, 3, {'C', 0x4C});
    EXPECT_EQ(frame(presenter, 200), "\x1B[3;6H\x1B[91;5mB\x1B[0;91;41mC\x1B[1;1H");
    // A blank shows no foreground, so the pen keeps it; a full block shows no background.
    machine.screen().setCell(8, 3, {' ', 0x41});
    // The blank wants background 4, which the pen already has, so no pen goes out before it. The
    // block's background 7 is not sent either: only its green foreground is.
    machine.screen().setCell(9, 3, {0xDB, 0x72});
    EXPECT_EQ(frame(presenter, 300), "\x1B[3;8H \x1B[32m\u2588\x1B[1;1H");
}

// Attribute 0x07 is the pen the blank screen left, and the cursor already stands at 1;1, so glyphs
// come with neither pen nor move. 0x1B must come out as an arrow, as a raw ESC would start a
// sequence.
TEST_F(PresenterTest, GlyphsAreCodePage437InUtf8) {
    Presenter presenter = settled(profileFor(ColourMode::palette));
    const std::uint8_t glyphs[] = {0x00, 0x01, 0x1B, 0x7F, 0xB0, 0xDB, 0xFF};
    for (int i = 0; i < 7; ++i) machine.screen().setCell(1 + i, 1, {glyphs[i], 0x07});
    EXPECT_EQ(frame(presenter, 100), " \u263A\u2190\u2302\u2591\u2588\u00A0\x1B[1;1H");
}

// `settled` always uses UTF-8, so the first frame is drawn by hand here. 0x01, 0x1B and 0x7F
// become blanks, while 0xB0 and 0x82 pass through as single bytes.
TEST_F(PresenterTest, WithoutUtf8TheBytesGoRawAndControlsAsBlanks) {
    Presenter presenter(profileFor(ColourMode::palette), TextEncoding::codePage437, {});
    frame(presenter, 0);
    const std::uint8_t glyphs[] = {0x01, 0x1B, 0x7F, 0xB0, 0x82};
    for (int i = 0; i < 5; ++i) machine.screen().setCell(1 + i, 1, {glyphs[i], 0x07});
    EXPECT_EQ(frame(presenter, 100), "   \xB0\x82\x1B[1;1H");
}

TEST_F(PresenterTest, APaletteChangeSetsOnlyTheChangedEntryAndEndsOnACursorMove) {
    Presenter presenter = settled(profileFor(ColourMode::palette));
    setDac(machine, 0x3C, {63, 0, 0});  // text colour 12, ANSI entry 9
    EXPECT_EQ(frame(presenter, 100), "\x1B]4;9;#ff0000\x1B\\\x1B[1;1H");
    setDac(machine, 0x14, {1, 2, 3});  // text colour 6, ANSI entry 3, 6-bit values scaled
    EXPECT_EQ(frame(presenter, 200), "\x1B]4;3;#04080c\x1B\\\x1B[1;1H");
}

// This form has one hex digit for the entry and six for the colour, and no terminator. Text colour
// 4 is entry 1, and 15 is entry f.
TEST_F(PresenterTest, TheLinuxConsoleGetsEscRightBracketP) {
    Presenter presenter = settled(profileFor(ColourMode::linuxPalette));
    setDac(machine, 0x04, {63, 32, 0});
    setDac(machine, 0x3F, {0, 0, 0});
    EXPECT_EQ(frame(presenter, 100), "\x1B]P1ff8200\x1B]Pf000000\x1B[1;1H");
}

// The limit is inclusive: with the last palette frame at 0, a change is still held at 11 ms and
// goes out at 12. The value 10 set first is never sent; 20 goes out as 0x51.
TEST_F(PresenterTest, PaletteFramesComeAtMostEveryTwelveMillisecondsAndTheLatestIsShown) {
    Presenter presenter = settled(profileFor(ColourMode::palette));
    setDac(machine, 0x01, {0, 0, 10});
    EXPECT_EQ(frame(presenter, 3), "") << "the first frame went out at 0";
    EXPECT_EQ(presenter.heldPaletteDue(), milliseconds(12));
    setDac(machine, 0x01, {0, 0, 20});
    EXPECT_EQ(frame(presenter, 11), "");
    EXPECT_EQ(frame(presenter, 12), "\x1B]4;4;#000051\x1B\\\x1B[1;1H") << "only the latest value";
    EXPECT_EQ(presenter.heldPaletteDue(), std::nullopt);
}

// At 2 ms the palette alone would still wait until 12. The changed cell takes it along, and the
// palette must come before the glyph, or the glyph would flash up in the old colours.
TEST_F(PresenterTest, CellChangesAreNeverHeldAndBringAHeldPaletteWithThemFirst) {
    Presenter presenter = settled(profileFor(ColourMode::palette));
    setDac(machine, 0x01, {0, 0, 10});
    EXPECT_EQ(frame(presenter, 1), "") << "held: the last palette frame was 1 ms ago";
    // A new picture at the end of a fade: its glyphs must appear in the palette of now.
    machine.screen().setCell(1, 2, {'x', 0x07});
    EXPECT_EQ(frame(presenter, 2), "\x1B]4;4;#000028\x1B\\\x1B[2;1Hx\x1B[1;1H");
    EXPECT_EQ(presenter.heldPaletteDue(), std::nullopt);
}

// Same hold as before, but `showEverything` overrides it 10 ms before the palette would be due.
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

// G shares R's background, so its pen names only the foreground. After the change to colour 4 only
// R is sent again, with its pen in full after a reset, though the black behind it is the same.
TEST_F(PresenterTest, DirectColourRedrawsTheCellsOfAChangedColourOnly) {
    machine.screen().setCell(1, 1, {'R', 0x04});
    machine.screen().setCell(2, 1, {'G', 0x02});
    Presenter presenter(profileFor(ColourMode::directColour), TextEncoding::utf8, {});
    const std::string first = frame(presenter, 0);
    EXPECT_TRUE(first.starts_with(std::string(Clear) + "\x1B[0;38;2;170;0;0;48;2;0;0;0mR\x1B[38;2;0;170;0mG"));
    setDac(machine, 0x04, {63, 0, 0});
    EXPECT_EQ(frame(presenter, 5), "") << "held: the last redraw was 5 ms ago";
    EXPECT_EQ(frame(presenter, 16), "\x1B[0;38;2;255;0;0;48;2;0;0;0mR\x1B[1;1H");
}

// Each blank shows background 0, so changing that colour touches all 80 × 25 = 2000 cells. The
// DAC's 21 becomes 85.
TEST_F(PresenterTest, DirectColourRedrawsEveryCellWhenTheBackgroundColourChanges) {
    Presenter presenter(profileFor(ColourMode::directColour), TextEncoding::utf8, {});
    frame(presenter, 0);
    setDac(machine, 0x00, {0, 0, 21});
    const std::string out = frame(presenter, 100);
    EXPECT_EQ(countOf(out, " "), static_cast<std::size_t>(ScreenColumns * ScreenRows));
    EXPECT_TRUE(out.starts_with("\x1B[0;38;2;170;170;170;48;2;0;0;85m"));
}

// Attribute 0x17 is foreground 7 on background 1. Changing 7 must redraw the block and the x;
// changing 1 must redraw the x alone, as a full block covers its background.
TEST_F(PresenterTest, DirectColourRedrawsOnlyTheCellsThatShowTheChangedColour) {
    // Light grey on black everywhere; a full block shows only its foreground, a blank only its background.
    machine.screen().setCell(1, 1, {0xDB, 0x17});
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

// Red 42 widens to 170, nearest to the cube's 175, index 16 + 3 × 36 = 124. At 43 it is 174, still
// 124, so nothing is sent. At 20 it is 81, nearest to 95, index 16 + 36 = 52.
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

// With fixed colours a DAC change leaves nothing to send later, so no due time may be reported
// either; a caller would otherwise wake for an empty frame.
TEST_F(PresenterTest, SixteenColoursIgnoreTheDac) {
    Presenter presenter = settled(profileFor(ColourMode::fixed16));
    setDac(machine, 0x07, {10, 10, 10});
    EXPECT_EQ(frame(presenter, 100), "");
    EXPECT_EQ(presenter.heldPaletteDue(), std::nullopt);
}

// 40 columns by 10 rows leave 400 of the 2000 cells. The cursor at column 60, row 20 is clamped to
// the corner, 40 and 10, as well as hidden. The two later changes are outside on one axis each:
// column 50, then row 15.
TEST_F(PresenterTest, ASmallerTerminalGetsTheTopLeftClippedNeverWrapped) {
    for (int column = 1; column <= ScreenColumns; ++column) {
        for (int row = 1; row <= ScreenRows; ++row) machine.screen().setCell(column, row, {'@', 0x07});
    }
    machine.screen().moveCursor({60, 20});
    Presenter presenter(profileFor(ColourMode::palette), TextEncoding::utf8, {40, 10});
    const std::string out = frame(presenter, 0);
    EXPECT_EQ(countOf(out, "@"), 400u);
    for (int row = 2; row <= 10; ++row) {
        EXPECT_EQ(countOf(out, "\x1B[" + std::to_string(row) + ";1H"), 1u) << "each row placed, row " << row;
    }
    EXPECT_EQ(out.find("\x1B[11;"), std::string::npos);
    EXPECT_TRUE(out.ends_with("\x1B[10;40H\x1B[?25l")) << "a cursor outside the terminal is hidden";
    machine.screen().setCell(50, 5, {'!', 0x07});
    machine.screen().setCell(5, 15, {'!', 0x07});
    EXPECT_EQ(frame(presenter, 100), "") << "changes outside the terminal show nothing";
}

// The cursor is hidden because the sequence for a visible cursor's shape, `ESC [3 q`, contains a
// space and would upset the count of blanks.
TEST_F(PresenterTest, AResizeRedrawsEverything) {
    machine.screen().setCursorShape(CursorShape::hidden);
    Presenter presenter = settled(profileFor(ColourMode::palette), {40, 10});
    presenter.resize({80, 25});
    const std::string out = frame(presenter, 100);
    EXPECT_TRUE(out.starts_with(Clear));
    EXPECT_EQ(countOf(out, " "), static_cast<std::size_t>(ScreenColumns * ScreenRows));
    EXPECT_NE(out.find("\x1B]4;0;#000000"), std::string::npos) << "the palette is set again";
}

// Showing the cursor takes three steps: its place, visibility, then shape 3. Hiding it takes one,
// since it has not moved.
TEST_F(PresenterTest, TheNormalCursorIsABlinkingUnderline) {
    machine.screen().setCursorShape(CursorShape::hidden);
    Presenter presenter = settled(profileFor(ColourMode::palette));
    machine.screen().setCursorShape(CursorShape::normal);
    machine.screen().moveCursor({12, 11});
    EXPECT_EQ(frame(presenter, 100), "\x1B[11;12H\x1B[?25h\x1B[3 q");
    machine.screen().setCursorShape(CursorShape::hidden);
    EXPECT_EQ(frame(presenter, 200), "\x1B[?25l");
}

// `reportedPalette` is indexed by ANSI entry, not PC text colour. Reported entries go back in one
// sequence each, and the 14 others share one reset. The cursor's row comes from the machine as it
// is at leaving, though no frame showed the move.
TEST_F(PresenterTest, LeavingPutsBackReportedEntriesAndResetsTheOthers) {
    TerminalProfile profile = profileFor(ColourMode::palette);
    profile.reportedPalette[0] = "rgb:0000/0000/0000";
    profile.reportedPalette[9] = "rgb:ffff/5454/5454";
    Presenter presenter = settled(profile);
    machine.screen().moveCursor({1, 20});
    std::string out;
    presenter.leave(machine, out);
    EXPECT_EQ(out,
              "\x1B]4;0;rgb:0000/0000/0000\x1B\\\x1B]4;9;rgb:ffff/5454/5454\x1B\\"
              "\x1B]104;1;2;3;4;5;6;7;8;10;11;12;13;14;15\x1B\\"
              "\x1B[0m\x1B[20;1H\x1B[0 q\x1B[?25h");
}

// Sent back as it stands, the first string would ask the terminal for colours, and its answers
// would arrive as input. The second starts as a proper colour, so checking the beginning is not
// enough: its tail would clear the screen. With neither used, the reset names no entries and
// covers them all.
TEST_F(PresenterTest, LeavingWritesBackNoReportedEntryThatIsNoColour) {
    TerminalProfile profile = profileFor(ColourMode::palette);
    profile.reportedPalette[1] = "?;3;?";
    profile.reportedPalette[2] = "rgb:0/0/0\x1B[2J";
    Presenter presenter = settled(profile);
    std::string out;
    presenter.leave(machine, out);
    EXPECT_TRUE(out.starts_with("\x1B]104\x1B\\")) << "reset like entries never reported";
}

// An empty optional means the terminal reported nothing, which differs from `false`: only a
// reported blink state is written back. `putBack` holds just the bytes between the cursor's move
// and its being shown.
struct CursorBackCase {
    const char* what;
    std::optional<int> style;
    std::optional<bool> blinking;
    std::string putBack;

    // GoogleTest finds this by argument-dependent lookup and prints the case's name rather than
    // its raw bytes.
    friend void PrintTo(const CursorBackCase& c, std::ostream* os) { *os << c.what; }
};

// `WithParamInterface` is used because `PresenterTest` already derives from `::testing::Test`;
// `TestWithParam` would bring in that base a second time.
class CursorStyleBack : public PresenterTest, public ::testing::WithParamInterface<CursorBackCase> {};

// Sixteen fixed colours leave no palette to put back, so the expected bytes hold the cursor's part
// alone.
TEST_P(CursorStyleBack, IsWhatTheTerminalReported) {
    TerminalProfile profile = profileFor(ColourMode::fixed16);
    profile.reportedCursorStyle = GetParam().style;
    profile.reportedCursorBlinking = GetParam().blinking;
    Presenter presenter = settled(profile);
    std::string out;
    presenter.leave(machine, out);
    EXPECT_EQ(out, "\x1B[0m\x1B[1;1H" + GetParam().putBack + "\x1B[?25h");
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

// With no reported entry to spare, the reset carries no list, which resets the whole palette in
// one short sequence.
TEST_F(PresenterTest, LeavingWithNothingReportedResetsTheWholePalette) {
    Presenter presenter = settled(profileFor(ColourMode::palette));
    std::string out;
    presenter.leave(machine, out);
    EXPECT_EQ(out, "\x1B]104\x1B\\\x1B[0m\x1B[1;1H\x1B[0 q\x1B[?25h");
}

// The console has its own reset, `ESC ] R`, which like its set sequence needs no terminator.
TEST_F(PresenterTest, LeavingTheLinuxConsoleResetsItsPalette) {
    Presenter presenter = settled(profileFor(ColourMode::linuxPalette));
    std::string out;
    presenter.leave(machine, out);
    EXPECT_EQ(out, "\x1B]R\x1B[0m\x1B[1;1H\x1B[0 q\x1B[?25h");
}

// Cells drawn by palette entry would change colour once the palette is put back; direct colours do
// not depend on it. That is why the redraw must come first.
TEST_F(PresenterTest, WithDirectColourThePictureIsRedrawnInItBeforeThePaletteGoesBack) {
    machine.screen().setCell(1, 1, {'Z', 0x1E});
    Presenter presenter = settled(profileFor(ColourMode::palette, true));
    std::string out;
    presenter.leave(machine, out);
    const std::size_t picture = out.find("\x1B[0;38;2;255;255;85;48;2;0;0;170mZ");
    const std::size_t paletteBack = out.find("\x1B]104\x1B\\");
    ASSERT_NE(picture, std::string::npos);
    ASSERT_NE(paletteBack, std::string::npos);
    EXPECT_LT(picture, paletteBack);
    // Cut off before the palette's reset, because the cursor style sequence after it contains a
    // space. What remains is 2000 cells less the Z.
    EXPECT_EQ(countOf(out.substr(0, paletteBack), " "), static_cast<std::size_t>(ScreenColumns * ScreenRows - 1));
}

// Leaving changes the terminal's colours and cursor, so the presenter may no longer count on what
// it last drew: the next frame starts from a clear although the machine has not changed.
TEST_F(PresenterTest, AfterLeavingTheNextFrameDrawsEverythingAgain) {
    Presenter presenter = settled(profileFor(ColourMode::palette));
    std::string out;
    presenter.leave(machine, out);
    EXPECT_TRUE(frame(presenter, 100).starts_with(Clear));
}

}  // namespace
}  // namespace zem
