// The fades' integer arithmetic, their step counts and waits, and what they write.

#include "effects/palette_fades.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "console/headless_console.h"
#include "support/case_names.h"

namespace zem {
namespace {

// The count is duration * 60 / 1000, cut toward zero: 17 gives 1.02 and so 1, while 16 and -16
// both give 0. The product needs more than 16 bits, as 32767 * 60 is 1966020.
TEST(FadeArithmetic, StepCountsAreSixtyPerThousandOfDuration) {
    struct Case {
        std::int16_t duration;
        std::int32_t steps;
    };
    const Case cases[] = {{23000, 1380}, {15000, 900}, {29000, 1740}, {17, 1},   {16, 0},
                          {-16, 0},      {1000, 60},   {32767, 1966}, {-17, -1}, {-32768, -1966}};
    for (const Case c : cases) EXPECT_EQ(fadeStepCount(c.duration), c.steps) << "duration " << c.duration;
}

// The value expected at step k of n. The fields put n before k, but fadeChannel takes k first.
struct WorkedValue {
    std::uint8_t start;
    std::uint8_t end;
    std::int32_t n;
    std::int32_t k;
    std::uint8_t value;
};

// The distance covered is (end - start) * k / n, cut toward zero and added to start. From 42 to 0
// over 900 steps, k = 21 gives -0.98 and stays at 42, while k = 22 gives -1.03 and shows 41. The
// rows sit on both sides of such changes, so rounding to nearest would fail them.
TEST(FadeArithmetic, WorkedNumbersForOneChannel) {
    const WorkedValue cases[] = {
        // Falling from 42 to black over 900 steps.
        {42, 0, 900, 0, 42},
        {42, 0, 900, 21, 42},
        {42, 0, 900, 22, 41},
        {42, 0, 900, 43, 40},
        {42, 0, 900, 450, 21},
        {42, 0, 900, 878, 2},
        {42, 0, 900, 879, 1},
        {42, 0, 900, 899, 1},
        {42, 0, 900, 900, 0},
        // Rising from black to 42 over 1380 steps.
        {0, 42, 1380, 0, 0},
        {0, 42, 1380, 32, 0},
        {0, 42, 1380, 33, 1},
        {0, 42, 1380, 690, 21},
        {0, 42, 1380, 1379, 41},
        {0, 42, 1380, 1380, 42},
        // Toward grey 45 over 1380 steps.
        {42, 45, 1380, 0, 42},
        {42, 45, 1380, 459, 42},
        {42, 45, 1380, 460, 43},
        {42, 45, 1380, 920, 44},
        {42, 45, 1380, 1380, 45},
        {63, 45, 1380, 76, 63},
        {63, 45, 1380, 77, 62},
        {63, 45, 1380, 690, 54},
        {63, 45, 1380, 1380, 45},
        {0, 45, 1380, 30, 0},
        {0, 45, 1380, 31, 1},
        {0, 45, 1380, 690, 22},
        {0, 45, 1380, 1380, 45},
    };
    for (const WorkedValue c : cases) {
        EXPECT_EQ(fadeChannel(c.start, c.end, c.k, c.n), c.value)
            << int(c.start) << " to " << int(c.end) << ", k = " << c.k << " of " << c.n;
    }
}

// The step counts are those of durations 17, 1000, 15000, 23000, 29000 and 32767. Both strides
// reach 0 and 63, the ends of a DAC channel's range, and include pairs where start equals end, for
// which the bounds allow no movement at all.
TEST(FadeArithmetic, EveryValueStaysBetweenItsEndsAndMovesOneWay) {
    for (const std::int32_t n : {1, 60, 900, 1380, 1740, 1966}) {
        for (int start = 0; start < 64; start += 7) {
            for (int end = 0; end < 64; end += 9) {
                int previous = start;
                for (std::int32_t k = 0; k <= n; ++k) {
                    const int v = fadeChannel(static_cast<std::uint8_t>(start), static_cast<std::uint8_t>(end), k, n);
                    ASSERT_GE(v, std::min(start, end));
                    ASSERT_LE(v, std::max(start, end));
                    ASSERT_TRUE(end >= start ? v >= previous : v <= previous);
                    previous = v;
                }
                ASSERT_EQ(previous, end);
            }
        }
    }
}

// Captures on a console of its own, so the reads it makes stay out of the events and port trace of
// the console under test.
PaletteSnapshot standardSnapshot() {
    HeadlessConsole console;
    PaletteSnapshot snapshot;
    capturePalette(console, snapshot);
    return snapshot;
}

// The triples the fade wrote to the DAC, one palette a step, read back from the port trace.
std::vector<std::map<int, RgbTriple>> palettesWritten(const HeadlessConsole& console) {
    std::vector<std::map<int, RgbTriple>> palettes;
    int index = -1;
    std::vector<std::uint8_t> data;
    for (const ConsoleEvent& e : console.events()) {
        // A wait opens the next palette, so a step that writes no colour still counts, as an empty
        // map. The first triple must come after a wait, because back() below needs a palette to
        // exist.
        if (e.kind == ConsoleEvent::Kind::wait) palettes.emplace_back();
        if (e.kind != ConsoleEvent::Kind::portOut) continue;
        if (e.port == 0x3C8) {
            index = e.value;
            data.clear();
        } else if (e.port == 0x3C9) {
            data.push_back(e.value);
            // A triple is stored on its third value, under the index last written. Further values
            // are ignored until another index write clears the data, so the fade has to send an
            // index for each register.
            if (data.size() == 3) palettes.back()[index] = {data[0], data[1], data[2]};
        }
    }
    return palettes;
}

// One fade of the script's kind and duration, and the brown (colour 6, DAC register 20) it
// writes first and last, from the standard palette's 42, 21, 0.
struct FadeRun {
    const char* name;
    // The three numbers are the first colour, the last colour and the duration.
    void (*fade)(TextConsole&, const PaletteSnapshot&, std::int16_t, std::int16_t, std::int16_t);
    std::int16_t duration;
    RgbTriple firstBrown;
    RgbTriple lastBrown;

    // Makes googletest print the run's name in place of the struct's raw bytes.
    friend void PrintTo(const FadeRun& run, std::ostream* os) { *os << run.name; }
};

constexpr RgbTriple Brown{42, 21, 0};
constexpr RgbTriple Black{0, 0, 0};
constexpr RgbTriple Grey{45, 45, 45};

// fadeFromBlack ends on the snapshot's colour, while the other two begin on it.
const FadeRun ScriptFades[] = {
    {"fadeToGrey23000", fadeToGrey, 23000, Brown, Grey},
    {"fadeFromBlack23000", fadeFromBlack, 23000, Black, Brown},
    {"fadeToBlack15000", fadeToBlack, 15000, Brown, Black},
    {"fadeFromBlack29000", fadeFromBlack, 29000, Black, Brown},
    // One step: the start, then the end.
    {"fadeToBlack17", fadeToBlack, 17, Brown, Black},
};

class FadeStepsTest : public ::testing::TestWithParam<FadeRun> {};

TEST_P(FadeStepsTest, WaitsOneMillisecondBeforeEachOfItsStepsAndEndsExactly) {
    const FadeRun& run = GetParam();
    const PaletteSnapshot snapshot = standardSnapshot();
    HeadlessConsole console;
    console.machine().dac().setColour(7, {1, 1, 1});
    run.fade(console, snapshot, 0, 15, run.duration);

    // Steps run from 0 to n inclusive, so there are n + 1 waits and palettes: 23000 gives n = 1380
    // and 1381 ms of virtual time.
    const std::int32_t n = fadeStepCount(run.duration);
    EXPECT_EQ(console.waits(), std::vector<int>(static_cast<std::size_t>(n + 1), 1));
    EXPECT_EQ(console.virtualTimeMs(), n + 1);
    EXPECT_EQ(console.events().front().kind, ConsoleEvent::Kind::wait) << "the first update comes after a wait";

    const auto palettes = palettesWritten(console);
    ASSERT_EQ(palettes.size(), static_cast<std::size_t>(n + 1));
    // Each step rewrites all sixteen colours, even those whose value has not changed since the
    // step before.
    for (const auto& palette : palettes) ASSERT_EQ(palette.size(), 16u);
    const int brown = 20;
    EXPECT_EQ(palettes.front().at(brown), run.firstBrown);
    EXPECT_EQ(palettes.back().at(brown), run.lastBrown);
    // The DAC holds the end palette afterwards, and the snapshot is what it was.
    EXPECT_EQ(console.machine().dac().colour(brown), run.lastBrown);
    EXPECT_EQ(snapshot.colours, standardSnapshot().colours);
}

// The name field becomes part of each test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(TheScriptsFades, FadeStepsTest, ::testing::ValuesIn(ScriptFades),
                         test_support::NamedAfter<&FadeRun::name>{});

// Red starts at the grey level 45 and green at 0, so neither has any distance to cover in the fade
// that checks it. Each fade gets a new console, which keeps its trace apart from the others.
TEST(Fades, AChannelAtItsEndStaysThereAtEveryStep) {
    PaletteSnapshot snapshot;
    snapshot.colours[3] = {45, 0, 63};
    HeadlessConsole console;
    fadeToGrey(console, snapshot, 3, 3, 1000);
    for (const auto& palette : palettesWritten(console)) EXPECT_EQ(palette.at(3).red, 45);
    HeadlessConsole black;
    fadeToBlack(black, snapshot, 3, 3, 1000);
    for (const auto& palette : palettesWritten(black)) EXPECT_EQ(palette.at(3).green, 0);
    HeadlessConsole up;
    fadeFromBlack(up, snapshot, 3, 3, 1000);
    for (const auto& palette : palettesWritten(up)) EXPECT_EQ(palette.at(3).green, 0);
}

// Colour 6 goes to register 20, and its neighbour, colour 7, must keep the standard 42, 42, 42.
TEST(Fades, ASingleColourRangeTouchesOnlyItsRegister) {
    const PaletteSnapshot snapshot = standardSnapshot();
    HeadlessConsole console;
    fadeToBlack(console, snapshot, 6, 6, 1000);
    for (const auto& palette : palettesWritten(console)) {
        ASSERT_EQ(palette.size(), 1u);
        EXPECT_EQ(palette.begin()->first, 20);
    }
    EXPECT_EQ(console.machine().dac().colour(7), (RgbTriple{42, 42, 42}));
}

// With last below first the steps still run: 1000 gives 60 steps and so 61 waits, with no port
// touched.
TEST(Fades, AnEmptyRangeOnlyWaits) {
    HeadlessConsole console;
    fadeFromBlack(console, standardSnapshot(), 8, 7, 1000);
    EXPECT_EQ(console.virtualTimeMs(), 61);
    EXPECT_TRUE(console.portTrace().empty());
}

// A duration of -17 gives a count of -1, so not even step 0 runs and there is no wait. A duration
// of -16 would still count as 0 steps.
TEST(Fades, ANegativeStepCountDoesNothing) {
    HeadlessConsole console;
    fadeToGrey(console, standardSnapshot(), 0, 15, -17);
    EXPECT_TRUE(console.events().empty());
}

// With n = 0 the fraction k / n has no value, so the single step must show the end colour without
// dividing. Register 63 is colour 15.
TEST(Fades, NoStepsAtAllShowsTheEndAtOnce) {
    const PaletteSnapshot snapshot = standardSnapshot();
    HeadlessConsole console;
    fadeToBlack(console, snapshot, 0, 15, 16);
    EXPECT_EQ(console.waits(), std::vector<int>{1});
    EXPECT_EQ(console.machine().dac().colour(63), (RgbTriple{0, 0, 0}));
}

}  // namespace
}  // namespace zem
