/*
 * Checks a terminal screenshot cell by cell against the colours the render has there, then words
 * the outcome as a verdict. Each sampled pixel is projected onto the straight line between the
 * cell's two render colours, which gives both its share of the second colour and its distance from
 * any blend. The first test a cell fails becomes its mismatch text, and the verdict is built from
 * the collected mismatches. The layout correlation affects only the wording of a failure, not
 * whether there is one.
 */
#include "cell_colours.h"

#include <algorithm>
#include <cstdio>

#include "scene_layout.h"

namespace zem::tier {
namespace {

// How far along the line from `from` to `to` a colour lies (0 at `from`, 1 at `to`), and
// how far off that line it is.
struct OnLine {
    double along;
    int off;
};

OnLine placeOnLine(Rgb colour, Rgb from, Rgb to) {
    const double dr = to.red - from.red;
    const double dg = to.green - from.green;
    const double db = to.blue - from.blue;
    const double length = dr * dr + dg * dg + db * db;
    double t = 0;
    // Equal ends, as in a cell of one colour, have no direction to divide by; t stays 0 and the
    // distance is taken from `from` itself.
    if (length > 0) {
        t = ((colour.red - from.red) * dr + (colour.green - from.green) * dg + (colour.blue - from.blue) * db) / length;
        t = std::clamp(t, 0.0, 1.0);
    }
    // The cast truncates, so adding 0.5 rounds to the nearest value; with t within 0 to 1 the
    // result stays within a byte.
    const Rgb nearest{static_cast<std::uint8_t>(from.red + t * dr + 0.5),
                      static_cast<std::uint8_t>(from.green + t * dg + 0.5),
                      static_cast<std::uint8_t>(from.blue + t * db + 0.5)};
    return {t, colourDistance(colour, nearest)};
}

std::string hex(Rgb c) {
    // Seven characters and the terminating null.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.red, c.green, c.blue);
    return text;
}

std::string percent(double share) { return std::to_string(static_cast<int>(share * 100 + 0.5)) + "%"; }

// The commonest colour of a cell's pixels that is off the render's line: what the
// terminal shows instead.
Rgb strayExample(const RgbImage& shot, const PixelBox& box, Rgb from, Rgb to) {
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            if (placeOnLine(shot.at(x, y), from, to).off > ColourTolerance) return shot.at(x, y);
        }
    }
    return from;
}

std::optional<std::string> compareCell(const RenderedColours& expected, const RgbImage& shot, const PixelBox& box) {
    const Rgb from = expected.main;
    // Without a second colour both ends are the same, so a pixel must match the main colour alone.
    const Rgb to = expected.other.value_or(expected.main);
    int stray = 0;
    int reached = 0;
    double along = 0;
    const int pixels = box.width() * box.height();
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            const OnLine place = placeOnLine(shot.at(x, y), from, to);
            if (place.off > ColourTolerance) {
                ++stray;
                continue;
            }
            // Summing positions instead of counting pixels makes a tint equal to a pattern: 25 of
            // 100 pixels fully in the second colour and 100 pixels a quarter of the way there both
            // come to 0.25.
            along += place.along;
            if (place.along >= SeenAlong) ++reached;
        }
    }
    const double strayShare = static_cast<double>(stray) / pixels;
    const std::string wanted = expected.other ? hex(from) + " and " + hex(to) : hex(from);
    // Strays are judged first because the tests below leave them out of their sums. Of 112 sampled
    // pixels, 5 strays (4.5%) pass and 6 (5.4%) fail.
    if (strayShare > MaxStrayShare) {
        return percent(strayShare) + " of the cell is " + hex(strayExample(shot, box, from, to)) + ", not " + wanted;
    }
    if (!expected.other) return std::nullopt;
    const double coverage = along / std::max(pixels - stray, 1);
    // The coverage test alone would miss a small glyph that was never drawn: a share of 0.12
    // against 0 is a gap within MaxCoverageGap.
    if (expected.otherShare >= VisibleShare && reached == 0) {
        return "shows none of " + hex(to) + " (the render has " + percent(expected.otherShare) + " of it on " +
               hex(from) + ")";
    }
    if (std::abs(coverage - expected.otherShare) > MaxCoverageGap) {
        return percent(coverage) + " of the cell is " + hex(to) + " where the render has " +
               percent(expected.otherShare);
    }
    return std::nullopt;
}

}  // namespace

CellComparison compareCells(const RenderedScene& render, const RgbImage& shot, const CellGrid& grid) {
    CellComparison result;
    result.skipped = render.cursor();
    result.layout = layoutCorrelation(render, shot, grid);
    // A pixel of inset on each side once the cells are big enough to spare it.
    const int inset = grid.cellWidth >= 6 && grid.cellHeight >= 6 ? 1 : 0;
    for (int row = 1; row <= GridRows; ++row) {
        for (int column = 1; column <= GridColumns; ++column) {
            // An empty `skipped` equals no position, so without a cursor in the render all the
            // cells are compared.
            if (result.skipped == CellPosition{column, row}) continue;
            ++result.compared;
            const auto problem = compareCell(render.colours(column, row), shot, grid.cell(column, row, inset));
            if (problem) result.mismatches.push_back({{column, row}, *problem});
        }
    }
    return result;
}

Verdict cellColoursVerdict(const CellComparison& comparison) {
    std::string skipped;
    if (comparison.skipped) {
        skipped = " (the cursor's cell " + std::to_string(comparison.skipped->column) + "," +
                  std::to_string(comparison.skipped->row) + " left out)";
    }
    if (comparison.mismatches.empty()) {
        return Verdict::passed("all " + std::to_string(comparison.compared) + " cells as rendered" + skipped);
    }
    std::string evidence;
    // A missing correlation is treated like a low one and printed as 0.00.
    if (!comparison.layout || *comparison.layout < MinCorrelation) {
        char correlation[16];
        std::snprintf(correlation, sizeof correlation, "%.2f", comparison.layout.value_or(0));
        evidence =
            std::string("another scene is shown (its layout's correlation with the render ") + correlation + "): ";
    }
    evidence += std::to_string(comparison.mismatches.size()) + " of " + std::to_string(comparison.compared) +
                " cells differ" + skipped + ", e.g.";
    // Mismatches were collected row by row, so the examples are the topmost ones, at most three to
    // keep the evidence short.
    const std::size_t shown = std::min<std::size_t>(comparison.mismatches.size(), 3);
    for (std::size_t i = 0; i < shown; ++i) {
        const CellMismatch& m = comparison.mismatches[i];
        evidence += (i ? "; " : " ") + std::to_string(m.cell.column) + "," + std::to_string(m.cell.row) + ": " + m.what;
    }
    return Verdict::failed(evidence);
}

}  // namespace zem::tier
