// Finding the terminal's cells from the calibration marks, wherever the window puts them.

#include "cell_grid.h"

#include <gtest/gtest.h>

#include "test_pictures.h"

namespace zem::tier {
namespace {

using namespace testing;

const Rgb MarkRed{205, 0, 0};
const Rgb KonsoleRed{178, 24, 24};

// The calibration screen: the first and last cell in `red`, the cursor's cell white.
RgbImage calibration(const CellGrid& grid, Rgb red = MarkRed, Rgb paper = White) {
    const int width = grid.left + GridColumns * grid.cellWidth + 7;
    const int height = grid.top + GridRows * grid.cellHeight + 5;
    return paintedScreen(
        grid, width, height,
        [&](int column, int row) {
            const bool mark = (column == 1 && row == 1) || (column == GridColumns && row == GridRows);
            const bool cursor = column == 40 && row == 13;
            return CellPaint{mark || cursor ? fullGlyph : blankGlyph, mark ? red : Black, paper};
        },
        Grey);
}

TEST(CellGrid, FoundFromTheTwoMarksInAnyPaletteRed) {
    for (const Rgb red : {MarkRed, KonsoleRed}) {
        for (const CellGrid& grid : {CellGrid{3, 31, 9, 18}, CellGrid{0, 0, 8, 17}, CellGrid{11, 2, 10, 20}}) {
            const GridSearch found = findGrid(calibration(grid, red));
            ASSERT_TRUE(found.grid) << found.problem;
            EXPECT_EQ(found.grid->text(), grid.text());
        }
    }
}

TEST(CellGrid, NoneWhereTheMarksAreNotWhereTheSessionPutThem) {
    const CellGrid grid{3, 31, 9, 18};
    RgbImage noMarks = calibration(grid, Black);
    RgbImage strayRed = calibration(grid);
    strayRed.at(300, 200) = MarkRed;
    // The screen scrolled by a line: the first mark is gone, the last one is a row up.
    RgbImage scrolled = paintedScreen(grid, 760, 520, [](int column, int row) {
        const bool mark = column == GridColumns && row == GridRows - 1;
        return CellPaint{mark ? fullGlyph : blankGlyph, MarkRed, Black};
    });
    RgbImage halfMark = calibration(grid);
    halfMark.at(grid.left + 2, grid.top + 2) = Black;
    for (const RgbImage* image : {&noMarks, &strayRed, &scrolled, &halfMark}) {
        const GridSearch found = findGrid(*image);
        EXPECT_FALSE(found.grid) << found.grid->text();
        EXPECT_FALSE(found.problem.empty());
    }
}

TEST(CellGrid, ReadBackFromItsText) {
    const CellGrid grid{3, 31, 9, 18};
    const auto back = CellGrid::fromText(grid.text() + "\n");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->cell(80, 25).right, 3 + 80 * 9);
    EXPECT_EQ(back->cell(2, 1, 1).left, 3 + 9 + 1);
    for (const char* bad : {"", "3 31 9", "3 31 0 18", "a b c d"}) EXPECT_FALSE(CellGrid::fromText(bad)) << bad;
}

}  // namespace
}  // namespace zem::tier
