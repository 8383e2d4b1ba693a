// The first form's check: the terminal's cells against the program's render, cell by cell,
// through a font of another size and shape.

#include "cell_colours.h"

#include <gtest/gtest.h>

#include "test_pictures.h"

namespace zem::tier {
namespace {

using namespace testing;

// A small scene: a row of white stems on black (text), a full green block, a red lower half
// and a blue stem on red; the rest black.
CellPaint scene(int column, int row) {
    if (row == 3 && column <= 10) return {stemGlyph, White, Black};
    if (row == 5 && column == 4) return {fullGlyph, Green, Black};
    if (row == 5 && column == 5) return {lowerHalfGlyph, Red, Black};
    if (row == 6 && column == 6) return {stemGlyph, Blue, Red};
    return {};
}

// The same scene in the terminal's font: its stems a column further left, its half a little
// lower, as another font of another size draws them.
bool otherStem(int x, int, int width, int) { return x == width / 2 - 2 || x == width / 2 - 1; }
bool lowerHalfBelow(int, int y, int, int height) { return y >= height / 2 + 1; }
bool dotGlyph(int x, int y, int width, int height) { return x == width / 2 && y == height - 4; }

Rgb blend(Rgb a, Rgb b, double t) {
    return {static_cast<std::uint8_t>(a.red + t * (b.red - a.red)),
            static_cast<std::uint8_t>(a.green + t * (b.green - a.green)),
            static_cast<std::uint8_t>(a.blue + t * (b.blue - a.blue))};
}

CellPaint terminalScene(int column, int row) {
    CellPaint cell = scene(column, row);
    if ((row == 3 && column <= 10) || (row == 6 && column == 6)) cell.glyph = otherStem;
    if (row == 5 && column == 5) cell.glyph = lowerHalfBelow;
    return cell;
}

CellComparison compare(const ScreenPaint& shown, const ScreenPaint& rendered = scene) {
    return compareCells(renderedScene(rendered), terminalShot(shown), TerminalGrid);
}

TEST(CellColours, AgreeThroughAnotherFont) {
    const CellComparison result = compare(terminalScene);
    EXPECT_EQ(result.compared, 2000);
    EXPECT_TRUE(result.mismatches.empty()) << result.mismatches.front().what;
    EXPECT_EQ(cellColoursVerdict(result).outcome, Verdict::Outcome::pass);
}

TEST(CellColours, AgreeWithSmoothedEdgesAndTintedShades) {
    // The render shows a shade as a pattern a quarter covered; VTE and konsole draw it as a
    // quarter tint. A smoothing font gives a stem an edge half-way between ink and paper.
    const auto quarter = [](int x, int y, int, int) { return x % 2 == 0 && y % 2 == 0; };
    const ScreenPaint rendered = [&](int column, int row) {
        return row == 8 && column == 8 ? CellPaint{quarter, White, Blue} : scene(column, row);
    };
    const ScreenPaint shown = [&](int column, int row) {
        if (row == 8 && column == 8) return CellPaint{fullGlyph, blend(Blue, White, 0.25), Blue};
        return terminalScene(column, row);
    };
    RgbImage smoothed = terminalShot(shown);
    for (int column = 1; column <= 10; ++column) {
        const PixelBox box = TerminalGrid.cell(column, 3);
        for (int y = box.top; y < box.bottom; ++y) smoothed.at(box.left + 1, y) = blend(Black, White, 0.5);
    }
    const CellComparison result = compareCells(renderedScene(rendered), smoothed, TerminalGrid);
    EXPECT_TRUE(result.mismatches.empty()) << result.mismatches.front().what;
}

TEST(CellColours, FindTheCellsThatDiffer) {
    struct Fault {
        const char* name;
        ScreenPaint shown;
        CellPosition cell;
        const char* says;
    };
    const Fault faults[] = {
        {"text in the wrong colour",
         [](int c, int r) {
             CellPaint cell = terminalScene(c, r);
             if (r == 3 && c == 7) cell.ink = Red;
             return cell;
         },
         {7, 3},
         "#aa0000"},
        {"a block left in the dark",
         [](int c, int r) {
             return r == 5 && c == 4 ? CellPaint{fullGlyph, Black, Black} : terminalScene(c, r);
         },
         {4, 5},
         "100% of the cell is #000000, not #55ff55"},
        {"a glyph never drawn",
         [](int c, int r) {
             return r == 6 && c == 6 ? CellPaint{blankGlyph, Blue, Red} : terminalScene(c, r);
         },
         {6, 6},
         "shows none of"},
        {"a background from the terminal's own palette",
         [](int c, int r) {
             return r == 20 && c == 1 ? CellPaint{blankGlyph, White, {35, 38, 39}} : terminalScene(c, r);
         },
         {1, 20},
         "#232627"},
        {"a glyph drawn as a dot",
         [](int c, int r) {
             return r == 3 && c == 2 ? CellPaint{dotGlyph, White, Black} : terminalScene(c, r);
         },
         {2, 3},
         "where the render has 25%"},
        {"a half block drawn full",
         [](int c, int r) {
             return r == 5 && c == 5 ? CellPaint{fullGlyph, Red, Black} : terminalScene(c, r);
         },
         {5, 5},
         "where the render has 50%"},
    };
    for (const Fault& fault : faults) {
        const CellComparison result = compare(fault.shown);
        ASSERT_EQ(result.mismatches.size(), 1u) << fault.name;
        EXPECT_EQ(result.mismatches[0].cell, fault.cell) << fault.name;
        EXPECT_NE(result.mismatches[0].what.find(fault.says), std::string::npos)
            << fault.name << ": " << result.mismatches[0].what;
        const Verdict verdict = cellColoursVerdict(result);
        EXPECT_EQ(verdict.outcome, Verdict::Outcome::fail);
        EXPECT_NE(verdict.evidence.find("1 of 2000 cells differ"), std::string::npos) << verdict.evidence;
    }
}

TEST(CellColours, SayWhenTheScreenShowsAnotherScene) {
    // Keys that went astray can carry the run on to the next scene before the check.
    const ScreenPaint otherScene = [](int, int row) {
        return row >= 15 && row <= 19 ? CellPaint{stemGlyph, Green, Black} : CellPaint{};
    };
    const Verdict other = cellColoursVerdict(compare(otherScene));
    EXPECT_EQ(other.outcome, Verdict::Outcome::fail);
    EXPECT_EQ(other.evidence.rfind("another scene is shown", 0), 0u) << other.evidence;

    const ScreenPaint recoloured = [](int column, int row) {
        CellPaint cell = terminalScene(column, row);
        if (cell.ink == White) cell.ink = Green;
        return cell;
    };
    const Verdict sameScene = cellColoursVerdict(compare(recoloured));
    EXPECT_EQ(sameScene.outcome, Verdict::Outcome::fail);
    EXPECT_EQ(sameScene.evidence.find("another scene"), std::string::npos) << sameScene.evidence;
}

TEST(CellColours, LeaveOutTheCellWhereTheRenderShowsItsCursor) {
    // The render's cursor: an underline in the two bottom scan lines of a field's marker cell.
    const auto underline = [](int, int y, int, int height) { return y >= height - 2; };
    const ScreenPaint rendered = [&](int c, int r) {
        return c == 48 && r == 21 ? CellPaint{underline, Grey, Black} : scene(c, r);
    };
    const auto characters = [](int c, int r) { return static_cast<unsigned char>(c == 48 && r == 21 ? '.' : 'x'); };
    // The terminal draws its own cursor there, a block in its own colour.
    const ScreenPaint shown = [&](int c, int r) {
        return c == 48 && r == 21 ? CellPaint{fullGlyph, White, Black} : terminalScene(c, r);
    };
    const CellComparison result = compareCells(renderedScene(rendered, characters), terminalShot(shown), TerminalGrid);
    ASSERT_TRUE(result.skipped);
    EXPECT_EQ(*result.skipped, (CellPosition{48, 21}));
    EXPECT_EQ(result.compared, 1999);
    EXPECT_TRUE(result.mismatches.empty());
    // A cell with a glyph that happens to fill its bottom rows is no cursor.
    const CellComparison lettered =
        compareCells(renderedScene(rendered, [](int, int) { return static_cast<unsigned char>('g'); }),
                     terminalShot(shown), TerminalGrid);
    EXPECT_FALSE(lettered.skipped);
    EXPECT_EQ(lettered.mismatches.size(), 1u);
}

}  // namespace
}  // namespace zem::tier
