#pragma once
// The terminal's cells against the program's render of the same scene, colour by colour.
// Fonts differ, so pixels cannot be compared one for one; what must agree in every cell:
//  - every pixel is one of the render's colours for that cell, or a blend of its two (an
//    antialiased edge, a shade the terminal draws as a tint);
//  - how much of the cell is in its second colour, to within MaxCoverageGap;
//  - where the render shows a second colour at all, the terminal shows it too, at least
//    SeenAlong of the way there (a shade drawn as a quarter tint shows it): a cell left
//    black where the render has a coloured glyph fails.

#include <optional>
#include <string>
#include <vector>

#include "cell_grid.h"
#include "rendered_scene.h"
#include "verdict.h"

namespace zem::tier {

// Per channel, 0-255: the program's 6-bit DAC values reach a terminal through its own
// rounding, and a blend through the font's.
inline constexpr int ColourTolerance = 16;
// Pixels of a cell that may be off the render's colours: a neighbour's glyph spilling in.
inline constexpr double MaxStrayShare = 0.05;
// DejaVu Sans Mono against the render's font, in the terminals measured: within 0.12 in
// every cell of the first form.
inline constexpr double MaxCoverageGap = 0.16;
// A second colour that covers less than this of the render's cell may be lost to a font.
inline constexpr double VisibleShare = 0.1;
inline constexpr double SeenAlong = 0.2;

struct CellMismatch {
    CellPosition cell;
    std::string what;
};

struct CellComparison {
    int compared = 0;
    std::vector<CellMismatch> mismatches;
    std::optional<CellPosition> skipped;  // the cursor's cell: each terminal draws its own
    // How well the screen's layout follows the render's (scene_layout.h): low when the
    // terminal shows another scene altogether, not the render's in other colours.
    std::optional<double> layout;
};

CellComparison compareCells(const RenderedScene& render, const RgbImage& shot, const CellGrid& grid);
Verdict cellColoursVerdict(const CellComparison& comparison);

}  // namespace zem::tier
