/*
 * Maps a 24-bit colour to a fixed entry by the least squared distance, from two candidates: the
 * nearest cube colour, found channel by channel, and the nearest grey, found by trying the whole
 * ramp.
 */
#include "terminal/output/colours.h"

#include <array>

namespace zem {
namespace {

// The levels of the 6 x 6 x 6 colour cube at entries 16-231.
constexpr std::array<int, 6> CubeLevels = {0, 95, 135, 175, 215, 255};
constexpr int CubeStart = 16;
constexpr int GreyStart = 232;  // 24 greys, 8 to 238 in steps of 10
constexpr int GreyCount = 24;

int nearestCubeIndex(int value) {
    int best = 0;
    for (int i = 1; i < static_cast<int>(CubeLevels.size()); ++i) {
        const int d = value - CubeLevels[static_cast<std::size_t>(i)];
        const int b = value - CubeLevels[static_cast<std::size_t>(best)];
        // Strictly less, so a tie keeps the lower level: 115 lies 20 from both 95 and 135 and
        // gives index 1.
        if (d * d < b * b) best = i;
    }
    return best;
}

int distance(Rgb24 a, int r, int g, int b) {
    const int dr = a.red - r;
    const int dg = a.green - g;
    const int db = a.blue - b;
    return dr * dr + dg * dg + db * db;
}

}  // namespace

std::uint8_t nearestFixedColour(Rgb24 colour) {
    const int r = nearestCubeIndex(colour.red);
    const int g = nearestCubeIndex(colour.green);
    const int b = nearestCubeIndex(colour.blue);
    const int cubeDistance = distance(colour, CubeLevels[static_cast<std::size_t>(r)],
                                      CubeLevels[static_cast<std::size_t>(g)], CubeLevels[static_cast<std::size_t>(b)]);
    int bestGrey = 0;
    for (int i = 1; i < GreyCount; ++i) {
        const int level = 8 + 10 * i;
        const int bestLevel = 8 + 10 * bestGrey;
        if (distance(colour, level, level, level) < distance(colour, bestLevel, bestLevel, bestLevel)) bestGrey = i;
    }
    const int greyLevel = 8 + 10 * bestGrey;
    // The cube wins a tie. For 128, 128, 128 the cube's 135s are 147 away and grey 12 is exact,
    // giving entry 244.
    if (distance(colour, greyLevel, greyLevel, greyLevel) < cubeDistance) {
        return static_cast<std::uint8_t>(GreyStart + bestGrey);
    }
    // Each index is 0-5, so the largest sum is 16 + 180 + 30 + 5 = 231, just below the greys.
    return static_cast<std::uint8_t>(CubeStart + 36 * r + 6 * g + b);
}

}  // namespace zem
