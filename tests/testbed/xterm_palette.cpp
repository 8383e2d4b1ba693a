/*
 * Works out a palette entry's colour from its index: a table for the first 16, base-6 digits for
 * the cube and a straight formula for the greys.
 */
#include "testbed/xterm_palette.h"

#include <array>

namespace zem::testbed {
namespace {

// black, red3, green3, yellow3, blue2, magenta3, cyan3, gray90, gray50, red, green, yellow,
// #5c5cff, magenta, cyan, white.
constexpr std::array<Rgb, 16> NamedColours = {{
    {0x00, 0x00, 0x00},
    {0xcd, 0x00, 0x00},
    {0x00, 0xcd, 0x00},
    {0xcd, 0xcd, 0x00},
    {0x00, 0x00, 0xee},
    {0xcd, 0x00, 0xcd},
    {0x00, 0xcd, 0xcd},
    {0xe5, 0xe5, 0xe5},
    {0x7f, 0x7f, 0x7f},
    {0xff, 0x00, 0x00},
    {0x00, 0xff, 0x00},
    {0xff, 0xff, 0x00},
    {0x5c, 0x5c, 0xff},
    {0xff, 0x00, 0xff},
    {0x00, 0xff, 0xff},
    {0xff, 0xff, 0xff},
}};

constexpr std::array<std::uint8_t, 6> CubeLevels = {0x00, 0x5f, 0x87, 0xaf, 0xd7, 0xff};
constexpr int CubeStart = 16;
constexpr int GreyStart = 232;

}  // namespace

Rgb xtermDefaultColour(int index) {
    // Caught first, since the lookups below would otherwise run outside their arrays.
    if (index < 0 || index >= PaletteEntries) return {};
    if (index < CubeStart) return NamedColours[static_cast<std::size_t>(index)];
    if (index < GreyStart) {
        // The offset's base-6 digits pick the red, green and blue levels: index 208 gives 192,
        // digits 5, 2 and 0, so ff, 87, 00.
        const int cube = index - CubeStart;
        return {CubeLevels[static_cast<std::size_t>(cube / 36)], CubeLevels[static_cast<std::size_t>(cube / 6 % 6)],
                CubeLevels[static_cast<std::size_t>(cube % 6)]};
    }
    // Runs from 8 at index 232 to 238 at 255, so it fits in a byte.
    const auto level = static_cast<std::uint8_t>(8 + 10 * (index - GreyStart));
    return {level, level, level};
}

}  // namespace zem::testbed
