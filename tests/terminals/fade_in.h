#pragma once
// Whether a picture faded in, judged from screenshots taken one after another: the screen's
// brightness must climb from dark (at most DarkShare of the picture's own) to nearly full
// (FullShare) through at least MinSteps screenshots in between, never falling back by more
// than Wobble and never leaping by more than MaxLeap at once, and no screenshot from then on
// brighter than FlashShare of the picture. A picture that appears in one jump, stays dark or
// flashes fails.

#include <string>
#include <vector>

#include "cell_grid.h"
#include "verdict.h"

namespace zem::tier {

inline constexpr double DarkShare = 0.1;
inline constexpr double FullShare = 0.9;
inline constexpr int MinSteps = 3;
inline constexpr double Wobble = 0.05;
inline constexpr double MaxLeap = 0.5;
inline constexpr double FlashShare = 1.5;
// A picture darker than this (0-255) is not shown at all.
inline constexpr double LitLevel = 8;
// Cells within this of each other (0-255) make a flat screen: a cleared or tinted one.
inline constexpr double FlatSpread = 6;

struct FrameLevel {
    long ms = 0;
    double level = 0;  // mean brightness of the grid, 0-255
    bool flat = false;

    friend bool operator==(const FrameLevel&, const FrameLevel&) = default;
};

FrameLevel frameLevel(const RgbImage& shot, const CellGrid& grid, long ms);

// `finalLevel` is the brightness of the picture once it is fully in.
Verdict fadeInVerdict(const std::vector<FrameLevel>& frames, double finalLevel);

// One frame a line: "ms level flat(0/1)".
std::string framesText(const std::vector<FrameLevel>& frames);
std::vector<FrameLevel> framesFromText(const std::string& text);

}  // namespace zem::tier
