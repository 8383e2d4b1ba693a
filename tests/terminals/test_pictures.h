#pragma once
// Pictures for the checker's tests: a grid of cells painted from a pattern, as the program's
// render (8 x 16 cells) or a terminal's screenshot (any cell size, anywhere in the image).

#include <functional>
#include <string>

#include "cell_grid.h"
#include "rendered_scene.h"
#include "rgb_image.h"

namespace zem::tier::testing {

inline constexpr Rgb Black{0, 0, 0};
inline constexpr Rgb White{255, 255, 255};
inline constexpr Rgb Red{170, 0, 0};
inline constexpr Rgb Blue{0, 0, 170};
inline constexpr Rgb Green{85, 255, 85};
inline constexpr Rgb Grey{85, 85, 85};

// Which pixels of a cell are ink, from its size: x, y, width, height.
using Glyph = std::function<bool(int x, int y, int width, int height)>;

inline bool blankGlyph(int, int, int, int) { return false; }
inline bool fullGlyph(int, int, int, int) { return true; }
// A letter-like stroke: two columns of ink in the middle of the cell.
inline bool stemGlyph(int x, int, int width, int) { return x == width / 2 || x == width / 2 - 1; }
inline bool lowerHalfGlyph(int, int y, int, int height) { return y >= height / 2; }

// The whole screen painted cell by cell: `paint` gives each cell's glyph, ink and background.
struct CellPaint {
    Glyph glyph = blankGlyph;
    Rgb ink = White;
    Rgb paper = Black;
};
using ScreenPaint = std::function<CellPaint(int column, int row)>;

inline RgbImage paintedScreen(const CellGrid& grid, int width, int height, const ScreenPaint& paint,
                              Rgb outside = Black) {
    RgbImage image(width, height, outside);
    for (int row = 1; row <= GridRows; ++row) {
        for (int column = 1; column <= GridColumns; ++column) {
            const CellPaint cell = paint(column, row);
            const PixelBox box = grid.cell(column, row);
            for (int y = box.top; y < box.bottom; ++y) {
                for (int x = box.left; x < box.right; ++x) {
                    const bool ink = cell.glyph(x - box.left, y - box.top, box.width(), box.height());
                    image.at(x, y) = ink ? cell.ink : cell.paper;
                }
            }
        }
    }
    return image;
}

inline constexpr CellGrid RenderGrid{0, 0, 8, 16};

// The program's render of a painted screen; every cell's character a letter unless given.
inline RenderedScene renderedScene(const ScreenPaint& paint,
                                   const std::function<unsigned char(int column, int row)>& character = nullptr) {
    std::string cells;
    for (int row = 1; row <= GridRows; ++row) {
        for (int column = 1; column <= GridColumns; ++column) {
            cells.push_back(static_cast<char>(character ? character(column, row) : 'x'));
            cells.push_back(0x07);
        }
    }
    return RenderedScene(paintedScreen(RenderGrid, 640, 400, paint), cells);
}

// A terminal's screenshot: cells of 9 x 18 a little way into a bigger image, as a window's
// border and bars put them.
inline constexpr CellGrid TerminalGrid{3, 31, 9, 18};

inline RgbImage terminalShot(const ScreenPaint& paint, Rgb outside = Grey) {
    return paintedScreen(TerminalGrid, 740, 500, paint, outside);
}

}  // namespace zem::tier::testing
