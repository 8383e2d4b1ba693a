/*
 * Derives the cell grid from a calibration screenshot and turns cell positions into pixel boxes.
 * The search takes the bounding box of the red pixels, divides it into cells, and then uses the
 * resulting grid to check that the red is exactly the first and last cell. A grid can be saved as
 * text and read back.
 */
#include "cell_grid.h"

#include <algorithm>
#include <sstream>

namespace zem::tier {

// Right and bottom are exclusive. With the grid "3 31 9 18", cell (2, 1) with an inset of 1 spans
// x 13 to 20 and y 32 to 48.
PixelBox CellGrid::cell(int column, int row, int inset) const {
    const int x = left + (column - 1) * cellWidth;
    const int y = top + (row - 1) * cellHeight;
    return {x + inset, y + inset, x + cellWidth - inset, y + cellHeight - inset};
}

PixelBox CellGrid::whole() const { return {left, top, left + GridColumns * cellWidth, top + GridRows * cellHeight}; }

std::string CellGrid::text() const {
    return std::to_string(left) + " " + std::to_string(top) + " " + std::to_string(cellWidth) + " " +
           std::to_string(cellHeight);
}

// Reads the numbers in the order text() writes them and refuses a negative origin or an empty
// cell; whatever follows the fourth number is ignored.
std::optional<CellGrid> CellGrid::fromText(const std::string& text) {
    std::istringstream in(text);
    CellGrid grid;
    if (!(in >> grid.left >> grid.top >> grid.cellWidth >> grid.cellHeight)) return std::nullopt;
    if (grid.left < 0 || grid.top < 0 || grid.cellWidth <= 0 || grid.cellHeight <= 0) return std::nullopt;
    return grid;
}

// The lead over green and blue is what rules out white and greys, whose red is just as strong.
bool isMarkRed(Rgb colour) { return colour.red >= 128 && colour.red - std::max(colour.green, colour.blue) >= 80; }

GridSearch findGrid(const RgbImage& calibration) {
    // The bounds start inside out, so the first red pixel sets all four.
    int left = calibration.width;
    int top = calibration.height;
    int right = -1;
    int bottom = -1;
    long marked = 0;
    for (int y = 0; y < calibration.height; ++y) {
        for (int x = 0; x < calibration.width; ++x) {
            if (!isMarkRed(calibration.at(x, y))) continue;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x + 1);
            bottom = std::max(bottom, y + 1);
            ++marked;
        }
    }
    if (marked == 0) return {std::nullopt, "no calibration mark in the screenshot"};
    const int width = right - left;
    const int height = bottom - top;
    // A span of 720 x 450 gives cells of 9 x 18. A lone 9 x 18 mark is refused here, since 9 is no
    // multiple of 80.
    if (width % GridColumns != 0 || height % GridRows != 0) {
        return {std::nullopt, "the marks span " + std::to_string(width) + " x " + std::to_string(height) +
                                  " pixels, not a whole number of cells of an 80 x 25 grid"};
    }
    const CellGrid grid{left, top, width / GridColumns, height / GridRows};
    // Each mark fills its cell and nothing else is marked: anything else means the marks are
    // not where the session put them (a wrong size, a scrolled screen).
    const long cellArea = static_cast<long>(grid.cellWidth) * grid.cellHeight;
    for (const PixelBox box : {grid.cell(1, 1), grid.cell(GridColumns, GridRows)}) {
        for (int y = box.top; y < box.bottom; ++y) {
            for (int x = box.left; x < box.right; ++x) {
                if (!isMarkRed(calibration.at(x, y)))
                    return {std::nullopt, "a calibration mark does not fill its cell"};
            }
        }
    }
    // Both cells are known to be full by now, so any surplus in the count lies elsewhere: with 9 x
    // 18 cells it must be 324.
    if (marked != 2 * cellArea) return {std::nullopt, "red outside the two calibration marks"};
    return {grid, ""};
}

}  // namespace zem::tier
