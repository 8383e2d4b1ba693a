// Finding the fades and captions of a typed-ahead run in recorded output: a palette-mode
// recording written the way a presenter writes one, and a recording with no colours at all.

#include "harness/run_phases.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "harness/zemapp_timeline.h"

namespace zem::bench {
namespace {

constexpr std::int64_t NsPerMs = 1'000'000;
constexpr std::size_t NoPhase = ~std::size_t{0};

// Output as it was read, each read marked with the phase it belongs to.
class Recording {
public:
    void write(std::int64_t ms, std::string bytes, std::size_t phase = NoPhase) {
        if (phase != NoPhase) phaseBytes[phase] += bytes.size();
        chunks.push_back({ms * NsPerMs, std::move(bytes)});
    }

    std::vector<OutputChunk> chunks;
    std::array<std::size_t, ZemappTimeline.size()> phaseBytes{};
};

// Entries 0 (background) and 7 (foreground) at one level, then a cursor move, as a frame ends.
std::string level(int value) {
    char frame[96];
    std::snprintf(frame, sizeof frame, "\x1B]4;0;rgb:%02x/%02x/%02x;7;rgb:%02x/%02x/%02x\x1B\\\x1B[25;1H", value, value,
                  value, value, value, value);
    return frame;
}

// Every phase's end, in ms: each starts where the one before ended.
std::array<std::int64_t, ZemappTimeline.size()> plannedEnds() {
    std::array<std::int64_t, ZemappTimeline.size()> ends{};
    std::int64_t at = 0;
    for (std::size_t i = 0; i < ZemappTimeline.size(); ++i) ends[i] = at += ZemappTimeline[i].waitsMs;
    return ends;
}

// A fade's frames from one level to another, the last at its end; `beforeLast` goes out just
// before the last frame, as from a presenter that held that frame back, and `withLast` in the
// same write as the last frame.
void fade(Recording& recording, std::size_t phase, std::int64_t fromMs, std::int64_t toMs, int fromLevel, int toLevel,
          const std::string& beforeLast = {}, const std::string& withLast = {}) {
    constexpr int Frames = 5;
    for (int f = 1; f <= Frames; ++f) {
        if (f == Frames && !beforeLast.empty()) recording.write(toMs - 1, beforeLast, phase);
        recording.write(fromMs + (toMs - fromMs) * f / Frames,
                        (f == Frames ? withLast : "") + level(fromLevel + (toLevel - fromLevel) * f / Frames), phase);
    }
}

// A caption typed cell by cell, its last glyph at the end; `frames` go before each glyph.
void caption(Recording& recording, std::size_t phase, std::int64_t fromMs, std::int64_t toMs, std::string_view text,
             std::string_view frames) {
    const auto count = static_cast<std::int64_t>(text.size());
    for (std::int64_t i = 0; i < count; ++i) {
        const std::int64_t at = fromMs + (toMs - fromMs) * (i + 1) / count;
        for (const char frame : frames) recording.write(at - 5, std::string(1, frame) + "\b", phase);
        recording.write(at, std::string(1, text[static_cast<std::size_t>(i)]), phase);
    }
}

enum class LastFrames : std::uint8_t { onTime, heldBack, withGlyphs };

std::string nameOf(LastFrames lastFrames) {
    constexpr const char* Names[] = {"onTime", "heldBack", "withGlyphs"};
    return Names[static_cast<int>(lastFrames)];
}

// The run as a palette-mode presenter shows it, every phase on time.
Recording paletteModeRun(LastFrames lastFrames = LastFrames::onTime) {
    const bool held = lastFrames == LastFrames::heldBack;
    const bool withGlyphs = lastFrames == LastFrames::withGlyphs;
    const auto ends = plannedEnds();
    constexpr int Grey = 0xb6;
    constexpr int Lit = 0xaa;
    const std::string picture = "\x1B[1;1H\x1B[0;37;40m####";
    Recording r;
    // The first frame: the terminal cleared, blanks drawn, the palette as the machine starts.
    r.write(0, "\x1B[0m\x1B[H\x1B[2J\x1B[1;1H\x1B[0;37;40m    " + level(0), 0);
    fade(r, 0, 0, ends[0], 0, Grey);
    // The title picture goes out at the fade-in's first wait, before its first step drops to black.
    r.write(ends[0] + 1, picture, 1);
    r.write(ends[0] + 2, level(0), 1);
    fade(r, 1, ends[0] + 1, ends[1], 0, Lit);
    caption(r, 2, ends[1], ends[2], ZemappTimeline[2].caption, "  ");
    fade(r, 3, ends[2], ends[3], Lit, 0);
    r.write(ends[3] + 1, picture, 4);  // the next picture, drawn while all is black
    // Held back: the echo of the keys typed ahead shows before the fade-in's last frame, and
    // the next picture, in colours of its own, brighter and mixed, before the fade-out's.
    // With glyphs: the last frames go out in one write with what comes next.
    fade(r, 4, ends[3] + 1, ends[4], 0, Lit, held ? "\x1B[3;1Hqs" : "", withGlyphs ? "\x1B[3;1Hqs" : "");
    r.write(ends[4] + 1, "\x1B[2;1Hquiet storm", 5);  // typed ahead: the echo comes at once
    fade(r, 5, ends[4] + 1, ends[5], Lit, 0, held ? "\x1B[1;1H\x1B[0;97;47m%%\x1B[2;1H\x1B[0;34;41mqu" : "",
         withGlyphs ? "\x1B[1;1H\x1B[0;97;47m%%" : "");
    fade(r, 6, ends[5], ends[6], 0, Lit);
    fade(r, 7, ends[6], ends[7], Lit, 0);
    fade(r, 8, ends[7], ends[8], 0, Lit);
    caption(r, 9, ends[8], ends[9], ZemappTimeline[9].caption, "|/-\\");
    // Leaving: the palette goes back to the terminal's own, which here is brighter.
    r.write(ends[9] + 1, level(0xff));
    return r;
}

class RunPhasesTimingTest : public ::testing::TestWithParam<LastFrames> {};

TEST_P(RunPhasesTimingTest, FindsEveryPhaseOfAPaletteModeRunWithItsTimesAndBytes) {
    const Recording recording = paletteModeRun(GetParam());
    const PhaseFinding finding = findPhases(recording.chunks, ZemappTimeline, 80, 25);
    // The palette put back at the end brightens too, after the last caption: no part of a fade.
    EXPECT_EQ(finding.colourRuns, "BDBDBDBDB");
    const auto ends = plannedEnds();
    std::int64_t start = 0;
    for (std::size_t i = 0; i < ZemappTimeline.size(); ++i) {
        ASSERT_TRUE(finding.phases[i].has_value()) << ZemappTimeline[i].name;
        EXPECT_EQ(finding.phases[i]->startNs, start * NsPerMs) << ZemappTimeline[i].name;
        EXPECT_EQ(finding.phases[i]->endNs, ends[i] * NsPerMs) << ZemappTimeline[i].name;
        EXPECT_EQ(finding.phases[i]->bytes, recording.phaseBytes[i]) << ZemappTimeline[i].name;
        start = ends[i];
    }
}

INSTANTIATE_TEST_SUITE_P(LastFrames, RunPhasesTimingTest,
                         ::testing::Values(LastFrames::onTime, LastFrames::heldBack, LastFrames::withGlyphs),
                         [](const ::testing::TestParamInfo<LastFrames>& frames) { return nameOf(frames.param); });

TEST(RunPhasesTest, FindsNoFadeWhereTheColoursDoNotMoveAsTheRunDoes) {
    Recording recording = paletteModeRun();
    // The title fade-in never brightens: its frames stay black.
    const auto ends = plannedEnds();
    for (OutputChunk& chunk : recording.chunks) {
        if (chunk.atNs > ends[0] * NsPerMs && chunk.atNs <= ends[1] * NsPerMs) chunk.bytes = level(0);
    }
    const PhaseFinding finding = findPhases(recording.chunks, ZemappTimeline, 80, 25);
    EXPECT_TRUE(finding.phases[0].has_value());
    // Nothing after it has a start to count from.
    for (std::size_t i = 1; i < ZemappTimeline.size(); ++i) {
        EXPECT_FALSE(finding.phases[i].has_value()) << ZemappTimeline[i].name;
    }
}

TEST(RunPhasesTest, TimesCaptionsFromTheirOwnBytesWhereNothingIsColoured) {
    // As a program that writes only its standard output: the captions, the echo and nothing else.
    const auto ends = plannedEnds();
    Recording r;
    caption(r, 2, ends[1], ends[2], ZemappTimeline[2].caption, "  ");
    r.write(ends[4] + 1, "\x1B[0;1;30;40m.quiet storm");
    caption(r, 9, ends[8], ends[9], ZemappTimeline[9].caption, "|/-\\");
    r.write(ends[9] + 1, "\r\n\x1B[0m");
    const PhaseFinding finding = findPhases(r.chunks, ZemappTimeline, 80, 25);
    EXPECT_EQ(finding.colourRuns, "");
    for (const std::size_t captionPhase : {std::size_t{2}, std::size_t{9}}) {
        ASSERT_TRUE(finding.phases[captionPhase].has_value());
        // The first frame comes 5 ms before the first glyph.
        const std::int64_t firstGlyph =
            ends[captionPhase - 1] + ZemappTimeline[captionPhase].waitsMs /
                                         static_cast<std::int64_t>(ZemappTimeline[captionPhase].caption.size());
        EXPECT_EQ(finding.phases[captionPhase]->startNs, (firstGlyph - 5) * NsPerMs);
        EXPECT_EQ(finding.phases[captionPhase]->endNs, ends[captionPhase] * NsPerMs);
    }
    EXPECT_FALSE(finding.phases[0].has_value());
}

TEST(RunPhasesTest, ACaptionCutShortByTheNextFadeIsNotFound) {
    Recording recording = paletteModeRun();
    // Drop the caption's last glyph: its text is completed only by something later, or never.
    const auto ends = plannedEnds();
    for (OutputChunk& chunk : recording.chunks) {
        if (chunk.atNs == ends[2] * NsPerMs) chunk.bytes.clear();
    }
    const PhaseFinding finding = findPhases(recording.chunks, ZemappTimeline, 80, 25);
    EXPECT_TRUE(finding.phases[1].has_value());
    EXPECT_FALSE(finding.phases[2].has_value());
    // What follows has no start to count from.
    EXPECT_FALSE(finding.phases[3].has_value());
}

}  // namespace
}  // namespace zem::bench
