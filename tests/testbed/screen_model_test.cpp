// The model shows what xterm would: glyphs where the cursor put them, colours through the
// palette as the program last set it.

#include "testbed/screen_model.h"

#include <gtest/gtest.h>

#include <string>

#include "testbed/output_scanner.h"

namespace zem::testbed {
namespace {

constexpr Rgb Black{0, 0, 0};
constexpr Rgb VgaBlue{0x00, 0x00, 0xaa};

class ScreenModelTest : public ::testing::Test {
protected:
    void write(std::string_view bytes) { scanner.scan(bytes); }
    ShownCell at(int column, int row) const { return model.shown(column, row); }

    ScreenModel model{80, 25};
    OutputScanner scanner{model};
};

TEST_F(ScreenModelTest, ShowsIndexedCellsThroughThePaletteAsLastSet) {
    // As a palette-mode frame draws: pen, glyph, then the entries' values.
    write("\x1B[0m\x1B[H\x1B[2J\x1B[5;10H\x1B[0;97;44mA\x1B]4;4;rgb:00/00/aa;15;rgb:ff/ff/ff\x1B\\");
    EXPECT_EQ(at(10, 5).glyph, U'A');
    EXPECT_EQ(at(10, 5).background, VgaBlue);
    EXPECT_EQ(at(10, 5).foreground, (Rgb{255, 255, 255}));
    write("\x1B]4;4;rgb:0000/0000/5555\a");
    EXPECT_EQ(at(10, 5).background, (Rgb{0, 0, 0x55}));
    write("\x1B]104;4\x1B\\");
    EXPECT_EQ(at(10, 5).background, xtermDefaultColour(4));
    // Cells the program never coloured show the terminal's default.
    EXPECT_FALSE(at(1, 1).background.has_value());
}

TEST_F(ScreenModelTest, TakesDirectColoursInBothForms) {
    write("\x1B[1;1H\x1B[0;38;2;170;85;0;48;2;0;0;170mx\x1B[38:2::1:2:3;48:5:196my");
    EXPECT_EQ(at(1, 1).foreground, (Rgb{170, 85, 0}));
    EXPECT_EQ(at(1, 1).background, VgaBlue);
    EXPECT_EQ(at(2, 1).foreground, (Rgb{1, 2, 3}));
    EXPECT_EQ(at(2, 1).background, xtermDefaultColour(196));
}

TEST_F(ScreenModelTest, PutsUtf8GlyphsInOneCellEachAndWrapsOnlyWhenTheNextGlyphComes) {
    write("\x1B[25;79H\xE2\x94\x80\xE2\x96\x88");
    EXPECT_EQ(at(79, 25).glyph, U'\u2500');
    EXPECT_EQ(at(80, 25).glyph, U'\u2588');
    // The last column is written without scrolling; the cursor waits there.
    EXPECT_EQ(model.cursor(), (ModelCursor{80, 25}));
    write("\b\b.");
    EXPECT_EQ(at(78, 25).glyph, U'.');
}

TEST_F(ScreenModelTest, ErasesInTheCurrentBackground) {
    write("\x1B]4;1;rgb:aa/00/00\x1B\\\x1B[41m\x1B[2J");
    EXPECT_EQ(at(40, 12).background, (Rgb{0xaa, 0, 0}));
    EXPECT_EQ(at(40, 12).glyph, U' ');
    write("\x1B[3;5H\x1B[0;44mab\x1B[3;5H\x1B[K");
    EXPECT_EQ(at(5, 3).glyph, U' ');
    EXPECT_EQ(at(6, 3).background, xtermDefaultColour(4));
}

TEST_F(ScreenModelTest, RepeatsTheLastGlyphInThePenAsItIsNow) {
    write("\x1B[2;3H\x1B[0;31;42m\xE2\x96\x84\x1B[3b\x1B[44m\x1B[b");
    for (int column = 3; column <= 6; ++column) {
        EXPECT_EQ(at(column, 2).glyph, U'\u2584') << column;
        EXPECT_EQ(at(column, 2).background, xtermDefaultColour(2)) << column;
    }
    // No count is one; the pen is the one at the REP.
    EXPECT_EQ(at(7, 2).glyph, U'\u2584');
    EXPECT_EQ(at(7, 2).background, xtermDefaultColour(4));
    EXPECT_EQ(at(8, 2).glyph, U' ');
    // Nothing drawn since a reset, nothing to repeat.
    write(
        "\x1B"
        "c\x1B[5;1H\x1B[4b");
    EXPECT_EQ(at(1, 5).glyph, U' ');
    EXPECT_EQ(model.cursor(), (ModelCursor{1, 5}));
}

TEST_F(ScreenModelTest, ABadUtf8SequenceShowsItsBytes) {
    write("\x1B[1;1H\xE2\x94z");
    EXPECT_EQ(at(1, 1).glyph, char32_t{0xE2});
    EXPECT_EQ(at(2, 1).glyph, char32_t{0x94});
    EXPECT_EQ(at(3, 1).glyph, U'z');
}

TEST_F(ScreenModelTest, ResetGivesBackThePaletteAndClearsTheCells) {
    write(
        "\x1B]4;0;rgb:12/34/56\x1B\\\x1B[40mq\x1B"
        "c");
    EXPECT_EQ(model.paletteEntry(0), Black);
    EXPECT_EQ(at(1, 1).glyph, U' ');
}

}  // namespace
}  // namespace zem::testbed
