// The fade-in as screenshots see it: levels of brightness one screenshot after another.

#include "fade_in.h"

#include <gtest/gtest.h>

#include <vector>

#include "test_pictures.h"

namespace zem::tier {
namespace {

using namespace testing;

// Levels a screenshot every 25 ms, in percent of the picture's brightness; "f" marks a flat
// screen (cleared, or the start's grey).
std::vector<FrameLevel> frames(std::initializer_list<std::pair<double, bool>> levels) {
    std::vector<FrameLevel> result;
    long ms = 0;
    for (const auto& [percent, flat] : levels) {
        result.push_back({ms, percent * 0.4, flat});  // the picture's own brightness is 40
        ms += 25;
    }
    return result;
}

constexpr bool f = true;
constexpr bool p = false;

struct FadeCase {
    const char* name;
    std::vector<FrameLevel> frames;
    Verdict::Outcome outcome;
    const char* says;
};

class FadeCases : public ::testing::TestWithParam<FadeCase> {};

TEST_P(FadeCases, Judged) {
    const Verdict verdict = fadeInVerdict(GetParam().frames, 40);
    EXPECT_EQ(verdict.outcome, GetParam().outcome) << verdict.evidence;
    EXPECT_NE(verdict.evidence.find(GetParam().says), std::string::npos) << verdict.evidence;
}

INSTANTIATE_TEST_SUITE_P(
    Screenshots, FadeCases,
    ::testing::Values(
        FadeCase{"SmoothClimb", frames({{0, f}, {2, p}, {20, p}, {40, p}, {60, p}, {80, p}, {95, p}, {100, p}}),
                 Verdict::Outcome::pass, "over 4 screenshots between: 2% 20% 40% 60% 80% 95%"},
        // xterm's light background, then the start's grey fade, then the title from black.
        FadeCase{"AfterALightScreenAndTheGrey",
                 frames({{600, p}, {0, f}, {200, f}, {450, f}, {0, f}, {5, p}, {30, p}, {55, p}, {80, p}, {92, p}}),
                 Verdict::Outcome::pass, "over 3 screenshots"},
        FadeCase{"InOneJump", frames({{0, f}, {0, p}, {100, p}, {100, p}}), Verdict::Outcome::fail, "in a jump"},
        FadeCase{"InTwoSteps", frames({{0, f}, {50, p}, {100, p}}), Verdict::Outcome::fail, "in a jump"},
        FadeCase{"WithALeap", frames({{0, f}, {5, p}, {12, p}, {20, p}, {30, p}, {90, p}}), Verdict::Outcome::fail,
                 "a leap of 60%"},
        FadeCase{"FallingBack", frames({{0, f}, {20, p}, {50, p}, {30, p}, {60, p}, {95, p}}), Verdict::Outcome::fail,
                 "fell back by 20%"},
        // One screenshot amid the climb as bright as the start's grey.
        FadeCase{"WithAFlash",
                 frames({{0, f}, {5, p}, {20, p}, {40, p}, {560, p}, {45, p}, {70, p}, {95, p}, {100, p}}),
                 Verdict::Outcome::fail, "a flash: the screenshot at 75 ms into the fade shows 560%"},
        // konsole: its own grey background never goes dark.
        FadeCase{"NeverDark", frames({{50, f}, {50, f}, {100, p}, {100, p}}), Verdict::Outcome::fail,
                 "no screenshot was dark before the picture was bright: 50% (a flat screen) then 100% at 50 ms"},
        FadeCase{"NeverBright", frames({{0, f}, {10, p}, {30, p}, {50, p}}), Verdict::Outcome::fail,
                 "reached 90% of the picture's brightness"},
        // The start's grey is bright but flat: it is not the picture.
        FadeCase{"OnlyTheGrey", frames({{0, f}, {30, f}, {60, f}, {100, f}}), Verdict::Outcome::fail, "reached 90%"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(FadeIn, AnUnlitPictureFails) {
    const Verdict verdict = fadeInVerdict(frames({{0, f}, {0, f}}), 2);
    EXPECT_EQ(verdict.outcome, Verdict::Outcome::fail);
    EXPECT_NE(verdict.evidence.find("never lit up"), std::string::npos);
}

TEST(FadeIn, FramesMeasuredAndKeptAsText) {
    const RgbImage half = terminalShot([](int, int row) {
        return CellPaint{fullGlyph, row <= 12 ? White : Black, Black};
    });
    const FrameLevel level = frameLevel(half, TerminalGrid, 125);
    EXPECT_NEAR(level.level, 255.0 * 12 / 25, 0.01);
    EXPECT_FALSE(level.flat);
    EXPECT_TRUE(frameLevel(terminalShot([](int, int) { return CellPaint{}; }), TerminalGrid, 0).flat);

    const std::vector<FrameLevel> kept = {{0, 1.5, true}, {37, 122.4, false}};
    EXPECT_EQ(framesFromText(framesText(kept)), kept);
}

}  // namespace
}  // namespace zem::tier
