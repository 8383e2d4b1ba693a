#pragma once
// The program's own render of a scene (tools/export_screen): its picture in the DAC's
// colours, and its cells (character, attribute) from the .BIN file, 80 x 25 of each.

#include <optional>
#include <string>

#include "rgb_image.h"

namespace zem::tier {

struct CellPosition {
    int column = 0;
    int row = 0;

    friend bool operator==(const CellPosition&, const CellPosition&) = default;
};

// The colours one cell of the render shows, the commoner first; a cell shows one colour
// (a blank, a full block, a glyph in its background's colour) or two.
struct RenderedColours {
    Rgb main;
    std::optional<Rgb> other;
    double otherShare = 0;  // of the cell's pixels
};

class RenderedScene {
public:
    // The picture must be a whole number of pixels a cell; the cells 4000 bytes.
    RenderedScene(RgbImage picture, std::string cells);

    RenderedColours colours(int column, int row) const;
    unsigned char character(int column, int row) const;
    // The mean brightness of a cell, 0-255.
    double brightness(int column, int row) const;
    // Where the render shows its cursor, the underline in a cell's two bottom scan lines,
    // looked for where the program leaves it at rest: a blank cell or a field's marker.
    std::optional<CellPosition> cursor() const;

private:
    PixelBox box(int column, int row) const;

    RgbImage picture_;
    std::string cells_;
    int cellWidth_;
    int cellHeight_;
};

}  // namespace zem::tier
