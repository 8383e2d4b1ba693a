#pragma once
// Whether the terminal shows a picture where the program puts it, at the screen's top left,
// whatever colours it came out in: the brightness of each of its cells must follow the
// render's cell for cell (a correlation of at least MinCorrelation), and better than with
// the picture shifted by a cell or two in any direction.

#include <optional>
#include <vector>

#include "cell_grid.h"
#include "rendered_scene.h"
#include "verdict.h"

namespace zem::tier {

inline constexpr double MinCorrelation = 0.9;
inline constexpr int LargestShift = 2;

Verdict sceneLayoutVerdict(const RenderedScene& render, const RgbImage& shot, const CellGrid& grid);
// The correlation in place alone; none where the screen or the render is flat.
std::optional<double> layoutCorrelation(const RenderedScene& render, const RgbImage& shot, const CellGrid& grid);

// The mean brightness of each cell of the grid, row after row.
std::vector<double> cellBrightness(const RgbImage& shot, const CellGrid& grid);

}  // namespace zem::tier
