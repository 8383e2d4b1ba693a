/*
 * Reduces each screenshot to a mean brightness and a flatness flag, then judges a series of them
 * as a fade. frameLevel makes the entries, framesText and framesFromText carry them through text,
 * and fadeInVerdict reads them in the order given, which must be the order of time. The verdict
 * first finds one climb from dark to full, then looks for a flash, and last measures the climb's
 * steps. The first check that fails decides the evidence.
 */
#include "fade_in.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "scene_layout.h"

namespace zem::tier {
namespace {

// Counts the intervals, not the levels: with both ends included, up to 13 levels are listed.
constexpr long ShownLevels = 12;

// Adding 0.5 before the cast rounds to the nearest whole percent: 38.3 of 40 is 95.75 and gives
// 96%. `full` must not be zero.
std::string percentOf(double level, double full) {
    return std::to_string(static_cast<int>(100 * level / full + 0.5)) + "%";
}

}  // namespace

// The grid must yield at least one cell, since the extremes are dereferenced and the sum is
// divided by the count. Flatness comes from the gap between the darkest and the brightest cell, so
// a uniformly bright screen is flat too.
FrameLevel frameLevel(const RgbImage& shot, const CellGrid& grid, long ms) {
    const std::vector<double> cells = cellBrightness(shot, grid);
    const auto [lowest, highest] = std::minmax_element(cells.begin(), cells.end());
    double sum = 0;
    for (const double cell : cells) sum += cell;
    return {ms, sum / static_cast<double>(cells.size()), *highest - *lowest < FlatSpread};
}

Verdict fadeInVerdict(const std::vector<FrameLevel>& frames, double finalLevel) {
    // Comes first because the later thresholds and percentages are shares of finalLevel, which
    // would mean little near zero.
    if (finalLevel < LitLevel)
        return Verdict::failed("the picture never lit up (brightness " + std::to_string(static_cast<int>(finalLevel)) +
                               " of 255)");
    // The last climb from a dark screenshot to a full one: whatever was on the screen before
    // the program drew (a light background, the start's grey) is not the fade.
    const auto isFull = [&](const FrameLevel& f) { return !f.flat && f.level >= FullShare * finalLevel; };
    // Unlike isFull, this accepts flat screens, because a cleared black screen is a proper start.
    // For a final level of 40, dark is at most 4 and full at least 36.
    const auto isDark = [&](const FrameLevel& f) { return f.level <= DarkShare * finalLevel; };
    auto dark = frames.end();
    auto full = frames.end();
    auto lastDark = frames.end();
    for (auto f = frames.begin(); f != frames.end(); ++f) {
        if (isDark(*f)) lastDark = f;
        // Forgetting lastDark after a climb pins `full` to the first full screenshot after that
        // dark one; a later climb replaces the pair. With 600, 0, 200, 450, 0, 5, 30, 55, 80 and
        // 92 percent, the greys being flat, the pair is 5 and 92.
        if (isFull(*f) && lastDark != frames.end()) {
            dark = lastDark;
            full = f;
            lastDark = frames.end();
        }
    }
    if (full == frames.end()) {
        // The last time the screen became bright, and what it showed just before.
        for (std::size_t i = frames.size(); i-- > 1;) {
            // Going backwards, this stops at the latest change from not full to full; i stays at 1
            // or more, so i - 1 is a valid index.
            if (!isFull(frames[i]) || isFull(frames[i - 1])) continue;
            return Verdict::failed(
                "no screenshot was dark before the picture was bright: " + percentOf(frames[i - 1].level, finalLevel) +
                (frames[i - 1].flat ? " (a flat screen)" : "") + " then " + percentOf(frames[i].level, finalLevel) +
                " at " + std::to_string(frames[i].ms) + " ms");
        }
        // Reached when brightness never rose to full between two screenshots: either none was
        // full, or the series began full.
        const bool anyFull = std::any_of(frames.begin(), frames.end(), isFull);
        return Verdict::failed(anyFull ? "no screenshot was dark before the picture was bright"
                                       : "none of " + std::to_string(frames.size()) + " screenshots reached " +
                                             percentOf(FullShare * finalLevel, finalLevel) +
                                             " of the picture's brightness");
    }

    // A screenshot far brighter than the picture ever is, once the climb has begun: the
    // screen flashed (a palette shown out of turn), whatever the climb did around it.
    const auto flash =
        std::find_if(dark, frames.end(), [&](const FrameLevel& f) { return f.level > FlashShare * finalLevel; });
    // The search runs past `full`, so a flash after the climb fails too. It must precede the step
    // count: a flash counts as full and cuts the climb short, which would otherwise be reported as
    // a jump.
    if (flash != frames.end()) {
        return Verdict::failed("a flash: the screenshot at " + std::to_string(flash->ms - dark->ms) +
                               " ms into the fade shows " + percentOf(flash->level, finalLevel) +
                               " of the picture's brightness");
    }
    // Neither end counts: dark at index 1 and full at index 6 leave 4 between.
    const long between = std::distance(dark, full) - 1;
    double largestLeap = 0;
    double largestFall = 0;
    // Includes the step into `full`, so a leap at the very end is measured as well.
    for (auto f = dark + 1; f != full + 1; ++f) {
        largestLeap = std::max(largestLeap, f->level - std::prev(f)->level);
        largestFall = std::max(largestFall, std::prev(f)->level - f->level);
    }
    // A dozen of the levels, evenly spread, tell the climb's shape.
    std::string levels;
    const long last = between + 1;
    // Integer division spreads the picks and repeats are skipped. With last = 5 the indices 0, 0,
    // 0, 1, 1, 2 and so on list each of the six levels once; k = 12 lands on `last`, so the full
    // level is shown.
    for (long k = 0, shown = -1; k <= ShownLevels; ++k) {
        const long i = k * last / ShownLevels;
        if (i == shown) continue;
        levels += (levels.empty() ? "" : " ") + percentOf(dark[i].level, finalLevel);
        shown = i;
    }
    const std::string evidence = "dark to full in " + std::to_string(full->ms - dark->ms) + " ms over " +
                                 std::to_string(between) + " screenshots between: " + levels;
    // A short climb often contains a big leap too, so the jump is reported ahead of it.
    if (between < MinSteps) return Verdict::failed("in a jump, not a fade: " + evidence);
    if (largestLeap > MaxLeap * finalLevel) {
        return Verdict::failed("a leap of " + percentOf(largestLeap, finalLevel) + ": " + evidence);
    }
    if (largestFall > Wobble * finalLevel) {
        return Verdict::failed("fell back by " + percentOf(largestFall, finalLevel) + ": " + evidence);
    }
    return Verdict::passed(evidence);
}

// Levels keep three decimals, so a round trip is exact just for values that fit in them.
std::string framesText(const std::vector<FrameLevel>& frames) {
    std::string text;
    for (const FrameLevel& f : frames) {
        char line[64];
        std::snprintf(line, sizeof line, "%ld %.3f %d\n", f.ms, f.level, f.flat ? 1 : 0);
        text += line;
    }
    return text;
}

// Stops at the first line that does not parse and keeps the frames before it; empty text gives an
// empty list.
std::vector<FrameLevel> framesFromText(const std::string& text) {
    std::vector<FrameLevel> frames;
    std::istringstream in(text);
    FrameLevel f;
    int flat = 0;
    while (in >> f.ms >> f.level >> flat) {
        f.flat = flat != 0;
        frames.push_back(f);
    }
    return frames;
}

}  // namespace zem::tier
