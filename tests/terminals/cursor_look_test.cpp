// The cursor as screenshots of the calibration screen show it, before the run and after.

#include "cursor_look.h"

#include <gtest/gtest.h>

#include <vector>

#include "test_pictures.h"

namespace zem::tier {
namespace {

using namespace testing;

// The glyph functions answer for one pixel of a cell, given its place and the cell's size. Here
// the two bottom rows are ink, whatever the cell's height.
bool underlineGlyph(int, int y, int, int height) { return y >= height - 2; }
bool barGlyph(int x, int, int, int) { return x < 2; }
bool outlineGlyph(int x, int y, int width, int height) { return x == 0 || y == 0 || x == width - 1 || y == height - 1; }

// Paints a whole terminal shot in which just the calibration cell holds the glyph, in white, and
// then measures it with cursorShot as a real screenshot would be. The ink stays white, so a white
// paper makes even a full block vanish.
CursorShot shotOf(const Glyph& cursor, Rgb paper = Black) {
    return cursorShot(terminalShot([&](int column, int row) {
                          const bool here = column == CalibrationCursor.column && row == CalibrationCursor.row;
                          return CellPaint{here ? cursor : blankGlyph, White, paper};
                      }),
                      TerminalGrid);
}

std::vector<CursorShot> steady(const Glyph& cursor) { return {shotOf(cursor), shotOf(cursor), shotOf(cursor)}; }
// The middle shot misses the cursor, so the shots differ in whether it shows but not in its shape.
std::vector<CursorShot> blinking(const Glyph& cursor) { return {shotOf(cursor), shotOf(blankGlyph), shotOf(cursor)}; }

TEST(CursorLook, NamesWhatTheShotsShow) {
    EXPECT_EQ(cursorLook(steady(fullGlyph)), "steady block");
    EXPECT_EQ(cursorLook(blinking(fullGlyph)), "blinking block");
    EXPECT_EQ(cursorLook(steady(underlineGlyph)), "steady underline");
    EXPECT_EQ(cursorLook(steady(barGlyph)), "steady bar");
    EXPECT_EQ(cursorLook(steady(outlineGlyph)), "steady outline");
    EXPECT_EQ(cursorLook(steady(blankGlyph)), "hidden");
    // On a light background the cursor is what differs from it.
    EXPECT_EQ(shotOf(fullGlyph, White).shape(), "none");
    // Neither the paper nor the ink is at an extreme here: the cursor must be found by its
    // contrast to the cell's own background, not by being bright on black.
    EXPECT_EQ(shotOf(underlineGlyph, Grey).shape(), "underline");
}

TEST(CursorLook, StyleAsBeforeOrNot) {
    EXPECT_EQ(cursorStyleLookVerdict(steady(fullGlyph), steady(fullGlyph)).outcome, Verdict::Outcome::pass);
    EXPECT_EQ(cursorStyleLookVerdict(blinking(fullGlyph), blinking(fullGlyph)).outcome, Verdict::Outcome::pass);
    // The shape is a block both times; the blinking alone must be enough to fail the style.
    const Verdict blinks = cursorStyleLookVerdict(steady(fullGlyph), blinking(fullGlyph));
    EXPECT_EQ(blinks.outcome, Verdict::Outcome::fail);
    EXPECT_EQ(blinks.evidence, "looks: steady block before, blinking block after");
    EXPECT_EQ(cursorStyleLookVerdict(steady(fullGlyph), steady(underlineGlyph)).outcome, Verdict::Outcome::fail);
    // No shots after the run means nothing to compare, which is unknown and not a failure.
    EXPECT_EQ(cursorStyleLookVerdict(steady(fullGlyph), {}).outcome, Verdict::Outcome::unknown);
}

TEST(CursorLook, ShownAsBeforeOrNot) {
    // Shape and blinking both change here, yet it passes: this verdict asks just whether a cursor
    // shows, and the style is judged apart.
    EXPECT_EQ(cursorShownLookVerdict(steady(fullGlyph), blinking(underlineGlyph)).outcome, Verdict::Outcome::pass);
    EXPECT_EQ(cursorShownLookVerdict(steady(fullGlyph), steady(blankGlyph)).outcome, Verdict::Outcome::fail);
    // A cursor already hidden before the run gives no shown state to compare with, so hidden on
    // both sides is unknown, not a pass.
    EXPECT_EQ(cursorShownLookVerdict(steady(blankGlyph), steady(blankGlyph)).outcome, Verdict::Outcome::unknown);
}

TEST(Verdicts, CombineAnswersAndLooks) {
    const Verdict pass = Verdict::passed("a");
    const Verdict fail = Verdict::failed("b");
    const Verdict untold = Verdict::untold("c");
    // An unknown gives way to whatever the other side says, and a failure outweighs a pass.
    EXPECT_EQ(combine(untold, pass).outcome, Verdict::Outcome::pass);
    EXPECT_EQ(combine(pass, fail).outcome, Verdict::Outcome::fail);
    EXPECT_EQ(combine(untold, fail).outcome, Verdict::Outcome::fail);
    EXPECT_EQ(combine(untold, untold).outcome, Verdict::Outcome::unknown);
    // Evidence is kept from both sides in the order of the arguments, even when one of them was
    // unknown.
    EXPECT_EQ(combine(untold, pass).evidence, "c; a");
}

}  // namespace
}  // namespace zem::tier
