#pragma once
// Where the terminal's 80 x 25 cells are in its screenshots. Before the run the session marks
// the first and the last cell with a red background (SGR 41); their outer corners give the
// grid's origin and, divided by the cell count, the font's cell size, whatever the terminal's
// borders, bars and font.

#include <optional>
#include <string>

#include "rgb_image.h"

namespace zem::tier {

inline constexpr int GridColumns = 80;
inline constexpr int GridRows = 25;

struct CellGrid {
    int left = 0;
    int top = 0;
    int cellWidth = 0;
    int cellHeight = 0;

    // Cell (column, row), 1-based like the program's screen, less `inset` pixels each side:
    // an inset keeps a neighbour's glyph that spills over the edge out of a cell's sample.
    PixelBox cell(int column, int row, int inset = 0) const;
    PixelBox whole() const;

    std::string text() const;  // "left top width height", the form the tier keeps it in
    static std::optional<CellGrid> fromText(const std::string& text);
};

// Whether a pixel is one of the calibration marks: a strong red in any terminal's palette.
bool isMarkRed(Rgb colour);

struct GridSearch {
    std::optional<CellGrid> grid;
    std::string problem;  // why there is none
};

GridSearch findGrid(const RgbImage& calibration);

}  // namespace zem::tier
