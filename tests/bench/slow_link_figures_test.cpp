// When a fade-out's end is taken to have arrived: its glyphs in black, or, once its picture has
// been shown, a screen erased in black, on which black-on-black glyphs look the same.

#include "harness/slow_link_figures.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/case_names.h"

namespace zem::bench {
namespace {

using testbed::Rgb;
using testbed::ShownCell;

// Asks two things of a screen: whether a fade-out's end has arrived (showsFadeEnd) and whether its
// picture can be seen on it (showsFadePicture). Both are measured against the same four-cell
// picture built by fadeOut. The first depends on history as well as on the screen, so its caller
// passes in whether the picture was seen earlier.
constexpr Rgb Black{0, 0, 0};
constexpr Rgb Green{0, 170, 0};

// A picture of four cells, three of them glyphs, as halfway through its fade-out.
FadeEnd fadeOut() {
    FadeEnd end;
    // The cells keep the picture's green even though black is set; the end is expected as these
    // same characters in black on black.
    end.glyphs = {{U'W', Green, Black}, {U'$', Green, Black}, {U' ', Green, Black}, {U'7', Green, Black}};
    end.black = true;
    return end;
}

struct FadeOutCase {
    const char* what;
    std::vector<ShownCell> screen;
    // This settles the erased screens: the same four black blanks count as the end when it is true
    // and not when it is false.
    bool pictureSeen;
    bool endShown;
};

// One 'W' still at 0,170,0 is enough to refuse the end, even after the picture was seen. The last
// row's blanks have a black foreground, but their green background is what shows.
const FadeOutCase FadeOutCases[] = {
    {"its glyphs in black",
     {{U'W', Black, Black}, {U'$', Black, Black}, {U' ', Black, Black}, {U'7', Black, Black}},
     false,
     true},
    {"a glyph still green",
     {{U'W', Green, Black}, {U'$', Black, Black}, {U' ', Black, Black}, {U'7', Black, Black}},
     true,
     false},
    {"erased in black after its picture",
     {{U' ', Black, Black}, {U' ', Black, Black}, {U' ', Black, Black}, {U' ', Black, Black}},
     true,
     true},
    {"erased in black before its picture ever showed",
     {{U' ', Black, Black}, {U' ', Black, Black}, {U' ', Black, Black}, {U' ', Black, Black}},
     false,
     false},
    {"erased in another colour after its picture",
     {{U' ', Black, Green}, {U' ', Black, Green}, {U' ', Black, Green}, {U' ', Black, Green}},
     true,
     false},
};

class FadeOutEnd : public ::testing::TestWithParam<FadeOutCase> {};

TEST_P(FadeOutEnd, IsShownWhereNothingOfItCanBeSeen) {
    const FadeOutCase& test = GetParam();
    EXPECT_EQ(showsFadeEnd(test.screen, fadeOut(), test.pictureSeen), test.endShown);
}

INSTANTIATE_TEST_SUITE_P(Screens, FadeOutEnd, ::testing::ValuesIn(FadeOutCases),
                         test_support::NamedAfter<&FadeOutCase::what>{});

TEST(FadePicture, IsSeenWhereMostOfItsGlyphsShowWhateverTheBlanks) {
    const std::vector<ShownCell> blank(4, ShownCell{U' ', Black, Black});
    EXPECT_FALSE(showsFadePicture(blank, fadeOut())) << "a blank screen shares only the picture's blanks";
    // Two of the picture's three glyphs are in place, 'W' and '$', which is most of them. The
    // blank's foreground differs from the picture's and does not count against it.
    EXPECT_TRUE(showsFadePicture(
        {{U'W', Green, Black}, {U'$', Green, Black}, {U' ', Black, Black}, {U'x', Green, Black}}, fadeOut()));
    // Only 'W' matches here, one glyph of three.
    EXPECT_FALSE(showsFadePicture(
        {{U'W', Green, Black}, {U'x', Green, Black}, {U' ', Black, Black}, {U'x', Green, Black}}, fadeOut()));
    FadeEnd blanks = fadeOut();
    // With blanks alone there are no glyphs to count, so a rule asking for more than half of them
    // would refuse this picture; it has to count as seen.
    blanks.glyphs = blank;
    EXPECT_TRUE(showsFadePicture(blank, blanks)) << "a picture of blanks alone, as a fade to grey's";
}

}  // namespace
}  // namespace zem::bench
