// The title's place: its cells' brightness must follow the render's where the program puts
// them, in whatever colours the terminal shows.

#include "scene_layout.h"

#include <gtest/gtest.h>

#include "test_pictures.h"

namespace zem::tier {
namespace {

using namespace testing;

// Rings of full blocks and shades around a bright middle, as the title is drawn.
CellPaint rings(int column, int row) {
    const int dx = column - 40;
    const int dy = (row - 13) * 3;
    const int ring = (dx * dx + dy * dy) / 90;
    if (ring % 3 == 0) return {fullGlyph, ring < 4 ? White : Grey, Black};
    if (ring % 3 == 1) return {stemGlyph, Grey, Black};
    return {};
}

CellPaint shiftedBy(int dx, int dy, int column, int row, Rgb tint) {
    CellPaint cell = rings(column - dx, row - dy);
    // A dimmer palette: every colour at 60%.
    const auto dim = [&](Rgb c) {
        return Rgb{static_cast<std::uint8_t>(c.red * tint.red / 255),
                   static_cast<std::uint8_t>(c.green * tint.green / 255),
                   static_cast<std::uint8_t>(c.blue * tint.blue / 255)};
    };
    cell.ink = dim(cell.ink);
    cell.paper = dim(cell.paper);
    return cell;
}

Verdict judged(int dx, int dy, Rgb tint = White) {
    return sceneLayoutVerdict(renderedScene(rings),
                              terminalShot([&](int c, int r) { return shiftedBy(dx, dy, c, r, tint); }), TerminalGrid);
}

TEST(SceneLayout, InPlaceInAnyColours) {
    EXPECT_EQ(judged(0, 0).outcome, Verdict::Outcome::pass) << judged(0, 0).evidence;
    const Verdict dimmed = judged(0, 0, {150, 150, 200});
    EXPECT_EQ(dimmed.outcome, Verdict::Outcome::pass) << dimmed.evidence;
}

TEST(SceneLayout, FailsShiftedByACell) {
    for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{-2, 0}, std::pair{1, -1}}) {
        const Verdict verdict = judged(dx, dy);
        EXPECT_EQ(verdict.outcome, Verdict::Outcome::fail) << dx << "," << dy << ": " << verdict.evidence;
    }
}

TEST(SceneLayout, FailsOnAnEmptyScreen) {
    const Verdict verdict =
        sceneLayoutVerdict(renderedScene(rings), terminalShot([](int, int) { return CellPaint{}; }), TerminalGrid);
    EXPECT_EQ(verdict.outcome, Verdict::Outcome::fail);
    EXPECT_NE(verdict.evidence.find("no picture"), std::string::npos) << verdict.evidence;
}

}  // namespace
}  // namespace zem::tier
