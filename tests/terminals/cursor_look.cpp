/*
 * Reduces each screenshot of the calibration cursor's cell to a mask of the pixels that stand out
 * from the background, and compares such masks from before and after a run. Nearly equal masks
 * count as one shape, so a set of shots becomes a short list of shapes, and a blinking cursor
 * shows up as a visible shape together with an empty one. The verdicts compare the masks
 * themselves; the names such as "underline" serve only the evidence text.
 */
#include "cursor_look.h"

#include <algorithm>

namespace zem::tier {
namespace {

// Shots of different sizes never match. Otherwise up to a share SameShape of the pixels may
// differ.
bool sameShape(const CursorShot& a, const CursorShot& b) {
    if (a.width != b.width || a.height != b.height) return false;
    std::size_t differ = 0;
    for (std::size_t i = 0; i < a.covered.size(); ++i) differ += a.covered[i] != b.covered[i];
    return static_cast<double>(differ) <= SameShape * static_cast<double>(a.covered.size());
}

// The distinct shapes among the shots, each once.
std::vector<CursorShot> distinctShapes(const std::vector<CursorShot>& shots) {
    // The first shot of each kind stands for it, and later shots are compared with that one, so
    // the shapes keep the order in which they appeared.
    std::vector<CursorShot> shapes;
    for (const CursorShot& shot : shots) {
        const bool known =
            std::any_of(shapes.begin(), shapes.end(), [&](const CursorShot& s) { return sameShape(s, shot); });
        if (!known) shapes.push_back(shot);
    }
    return shapes;
}

bool coveredBy(const std::vector<CursorShot>& shapes, const CursorShot& shot) {
    return std::any_of(shapes.begin(), shapes.end(), [&](const CursorShot& s) { return sameShape(s, shot); });
}

bool anyVisible(const std::vector<CursorShot>& shots) {
    return std::any_of(shots.begin(), shots.end(), [](const CursorShot& s) { return s.cover() >= VisibleCover; });
}

}  // namespace

double CursorShot::cover() const {
    // An empty mask would otherwise divide zero by zero.
    if (covered.empty()) return 0;
    return static_cast<double>(std::count(covered.begin(), covered.end(), true)) / static_cast<double>(covered.size());
}

std::string CursorShot::shape() const {
    const double share = cover();
    // This has to come before the position tests: with no covered pixel to clear them, all three
    // flags would stay true and a hidden cursor would be called an underline.
    if (share < VisibleCover) return "none";
    if (share >= 0.7) return "block";
    // Where the covered pixels lie: all in the bottom third, the left third, or on the edge.
    bool bottom = true, left = true, edge = true;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!covered[static_cast<std::size_t>(y * width + x)]) continue;
            bottom = bottom && y >= height * 2 / 3;
            left = left && x < (width + 2) / 3;
            edge = edge && (x <= 1 || y <= 1 || x >= width - 2 || y >= height - 2);
        }
    }
    // The order matters because a thin underline or bar also lies on the edge. In a 9 x 18 cell an
    // underline in rows 16 and 17 passes both the bottom test (y >= 12) and the edge test (y >=
    // 16), so the outline comes last.
    if (bottom) return "underline";
    if (left) return "bar";
    if (edge) return "outline";
    return std::to_string(static_cast<int>(share * 100 + 0.5)) + "% of the cell";
}

CursorShot cursorShot(const RgbImage& shot, const CellGrid& grid) {
    const PixelBox box = grid.cell(CalibrationCursor.column, CalibrationCursor.row);
    // The cell two to the right is empty: its middle pixel is the background.
    const PixelBox blank = grid.cell(CalibrationCursor.column + 2, CalibrationCursor.row);
    const Rgb background = shot.at(blank.left + blank.width() / 2, blank.top + blank.height() / 2);
    CursorShot result{{}, box.width(), box.height()};
    result.covered.reserve(static_cast<std::size_t>(box.width() * box.height()));
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            // Pixels are added row by row, the order in which shape() indexes them as y * width +
            // x.
            result.covered.push_back(colourDistance(shot.at(x, y), background) > CursorContrast);
        }
    }
    return result;
}

std::string cursorLook(const std::vector<CursorShot>& shots) {
    if (shots.empty()) return "no screenshot";
    const std::vector<CursorShot> shapes = distinctShapes(shots);
    std::vector<std::string> seen;
    for (const CursorShot& s : shapes) {
        if (s.shape() != "none") seen.push_back(s.shape());
    }
    if (seen.empty()) return "hidden";
    // One shot without a cursor among visible ones is taken as the dark phase of a blink: an
    // underline and an empty shot give "blinking underline".
    const bool blinks =
        std::any_of(shapes.begin(), shapes.end(), [](const CursorShot& s) { return s.shape() == "none"; });
    std::string look = blinks ? "blinking" : "steady";
    for (std::size_t i = 0; i < seen.size(); ++i) look += (i ? " and " : " ") + seen[i];
    return look;
}

Verdict cursorStyleLookVerdict(const std::vector<CursorShot>& before, const std::vector<CursorShot>& after) {
    const std::string evidence = "looks: " + cursorLook(before) + " before, " + cursorLook(after) + " after";
    // Without this, two empty sets would match each other and pass.
    if (before.empty() || after.empty()) return Verdict::untold(evidence);
    const std::vector<CursorShot> beforeShapes = distinctShapes(before);
    const std::vector<CursorShot> afterShapes = distinctShapes(after);
    // Checked both ways, so a shape that was lost and a shape that is new each fail. A steady
    // underline that starts to blink fails through its empty shot, which has no match before. How
    // many shots there are of each shape does not matter.
    const bool same =
        std::all_of(before.begin(), before.end(), [&](const CursorShot& s) { return coveredBy(afterShapes, s); }) &&
        std::all_of(after.begin(), after.end(), [&](const CursorShot& s) { return coveredBy(beforeShapes, s); });
    return same ? Verdict::passed(evidence) : Verdict::failed(evidence);
}

Verdict cursorShownLookVerdict(const std::vector<CursorShot>& before, const std::vector<CursorShot>& after) {
    const std::string evidence = "looks: " + cursorLook(before) + " before, " + cursorLook(after) + " after";
    if (before.empty() || after.empty()) return Verdict::untold(evidence);
    // A cursor that was already hidden beforehand says nothing about what the run did to it.
    if (!anyVisible(before)) return Verdict::untold("the cursor did not show before the run; " + evidence);
    // One visible shot is enough, as a blinking cursor is missing from some; its shape may have
    // changed.
    return anyVisible(after) ? Verdict::passed(evidence) : Verdict::failed(evidence);
}

}  // namespace zem::tier
