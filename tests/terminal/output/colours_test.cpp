// The DAC's colours in 8 bits a channel, and the nearest of the 256 colours.

#include "terminal/output/colours.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zem {
namespace {

TEST(TerminalColours, EverySixBitLevelBecomesTheNearestEightBitOne) {
    // The EGA's four levels land where the PC's colours are usually quoted, and the ends stay ends.
    const struct {
        int six;
        int eight;
    } anchors[] = {{0, 0}, {1, 4}, {21, 85}, {42, 170}, {62, 251}, {63, 255}};
    for (const auto& a : anchors) EXPECT_EQ(eightBitLevel(static_cast<std::uint8_t>(a.six)), a.eight) << a.six;
    // Every level against v x 255 / 63 rounded to the nearest whole number.
    for (int six = 0; six < 64; ++six) {
        EXPECT_EQ(eightBitLevel(static_cast<std::uint8_t>(six)), std::lround(six * 255.0 / 63.0)) << six;
    }
    EXPECT_EQ(rgb24Of({63, 21, 0}), (Rgb24{255, 85, 0})) << "each channel in its own place";
}

TEST(TerminalColours, NearestFixedColourAvoidsTheThemeEntries) {
    EXPECT_EQ(nearestFixedColour({0, 0, 0}), 16);
    EXPECT_EQ(nearestFixedColour({255, 255, 255}), 231);
    EXPECT_EQ(nearestFixedColour({170, 0, 0}), 124);
    EXPECT_EQ(nearestFixedColour({128, 128, 128}), 244) << "the grey ramp beats the cube";
    EXPECT_EQ(nearestFixedColour({85, 255, 85}), 83);
}

}  // namespace
}  // namespace zem
