#pragma once
// The cursor as a person sees it, from a few screenshots of the session's calibration
// screen, where it stands alone in an empty cell: which pixels of the cell it covers in each
// shot, and so its shape, whether it blinks, and whether it shows at all. Taken before the
// run and after it, the two must look the same, whatever the terminal answers to queries.

#include <string>
#include <vector>

#include "cell_grid.h"
#include "rendered_scene.h"
#include "verdict.h"

namespace zem::tier {

// Where the session leaves the cursor on its calibration screen.
inline constexpr CellPosition CalibrationCursor{40, 13};
// A pixel this far from the cell's background (0-255, any channel) is the cursor's.
inline constexpr int CursorContrast = 48;
// Two shots show the same cursor when their covered pixels differ in at most this share.
inline constexpr double SameShape = 0.05;
// Less than this share of the cell covered is no cursor.
inline constexpr double VisibleCover = 0.03;

struct CursorShot {
    std::vector<bool> covered;  // row after row of the cell
    int width = 0;
    int height = 0;

    double cover() const;
    std::string shape() const;  // none, block, underline, bar, outline or "N% of the cell"
};

CursorShot cursorShot(const RgbImage& shot, const CellGrid& grid);

// "steady block", "blinking underline", "hidden" and the like: the distinct shapes seen.
std::string cursorLook(const std::vector<CursorShot>& shots);

Verdict cursorStyleLookVerdict(const std::vector<CursorShot>& before, const std::vector<CursorShot>& after);
Verdict cursorShownLookVerdict(const std::vector<CursorShot>& before, const std::vector<CursorShot>& after);

}  // namespace zem::tier
