#include "harness/run_phases.h"

#include <algorithm>
#include <utility>

#include "harness/screen_change.h"
#include "testbed/output_scanner.h"
#include "testbed/screen_model.h"

namespace zem::bench {
namespace {

using testbed::EscapeSequence;
using testbed::OutputScanner;
using testbed::ScannerSink;
using testbed::ScreenModel;
using testbed::ShownCell;

// Passes the output on to the model and keeps the text of the read being replayed.
class ReplaySink final : public ScannerSink {
public:
    explicit ReplaySink(ScreenModel& model) : model_(model) {}

    void text(std::uint8_t byte) override {
        model_.text(byte);
        text_.push_back(static_cast<char>(byte));
    }
    void control(std::uint8_t byte) override { model_.control(byte); }
    void sequence(const EscapeSequence& sequence) override { model_.sequence(sequence); }

    std::string takeText() { return std::exchange(text_, {}); }

private:
    ScreenModel& model_;
    std::string text_;
};

struct ReplayedChunk {
    ScreenChange change;
    std::string text;
};

std::vector<ReplayedChunk> replay(std::span<const OutputChunk> output, int columns, int rows) {
    ScreenModel model(columns, rows);
    ReplaySink sink(model);
    OutputScanner scanner(sink);
    std::vector<ShownCell> before;
    std::vector<ShownCell> after;
    model.shownCells(before);
    std::vector<ReplayedChunk> replayed;
    replayed.reserve(output.size());
    for (const OutputChunk& chunk : output) {
        scanner.scan(chunk.bytes);
        model.shownCells(after);
        replayed.push_back({compareScreens(before, after), sink.takeText()});
        before.swap(after);
    }
    return replayed;
}

// A read that also changes glyphs may be a picture drawn over colours still in motion: it
// neither starts a run nor ends one.
bool movesOneWay(const ReplayedChunk& chunk) {
    if (chunk.change.glyphsChanged) return false;
    return chunk.change.colours == ColourShift::brighter || chunk.change.colours == ColourShift::darker;
}

ColourShift shiftOf(char letter) { return letter == 'B' ? ColourShift::brighter : ColourShift::darker; }

char letterOf(ColourShift shift) { return shift == ColourShift::brighter ? 'B' : 'D'; }

std::string runLettersOf(const std::vector<ReplayedChunk>& chunks) {
    std::string letters;
    for (const ReplayedChunk& chunk : chunks) {
        if (!movesOneWay(chunk)) continue;
        const char letter = letterOf(chunk.change.colours);
        if (letters.empty() || letters.back() != letter) letters.push_back(letter);
    }
    return letters;
}

// The last read of a run of `shift` that starts with the first read at or after `from` that
// moves colours one way; none if that read goes the other way. A read that also draws new
// glyphs carries the run on when it goes its way, and is passed over otherwise.
std::optional<std::size_t> runEnding(const std::vector<ReplayedChunk>& chunks, std::size_t from, std::size_t limit,
                                     ColourShift shift) {
    std::optional<std::size_t> last;
    for (std::size_t i = from; i < limit; ++i) {
        if (movesOneWay(chunks[i])) {
            if (chunks[i].change.colours != shift) break;
            last = i;
        } else if (last && chunks[i].change.colours == shift) {
            last = i;
        }
    }
    return last;
}

// Where a caption's first letter first appears on screen, from `from` on.
std::size_t firstLetterAt(const std::vector<ReplayedChunk>& chunks, std::size_t from, std::string_view caption) {
    const std::size_t letter = caption.find_first_not_of(' ');
    for (std::size_t i = from; i < chunks.size() && letter != std::string_view::npos; ++i) {
        if (chunks[i].change.glyphsChanged && chunks[i].text.find(caption[letter]) != std::string::npos) return i;
    }
    return chunks.size();
}

std::optional<std::size_t> chunkHolding(const std::vector<ReplayedChunk>& chunks, std::size_t from, char byte) {
    for (std::size_t i = from; i < chunks.size(); ++i) {
        if (chunks[i].text.find(byte) != std::string::npos) return i;
    }
    return std::nullopt;
}

// The read that completes the caption's glyphs in order; spaces may never be written.
std::optional<std::size_t> chunkCompleting(const std::vector<ReplayedChunk>& chunks, std::size_t from,
                                           std::string_view caption, bool onlyWhereGlyphsChange) {
    std::size_t matched = 0;
    auto skipSpaces = [&] {
        while (matched < caption.size() && caption[matched] == ' ') ++matched;
    };
    skipSpaces();
    for (std::size_t i = from; i < chunks.size(); ++i) {
        if (onlyWhereGlyphsChange && !chunks[i].change.glyphsChanged) continue;
        for (const char c : chunks[i].text) {
            if (matched < caption.size() && c == caption[matched]) {
                ++matched;
                skipSpaces();
            }
        }
        if (matched == caption.size()) return i;
    }
    return std::nullopt;
}

}  // namespace

PhaseFinding findPhases(std::span<const OutputChunk> output, std::span<const TimedPhase> timeline, int columns,
                        int rows) {
    const std::vector<ReplayedChunk> chunks = replay(output, columns, rows);
    PhaseFinding finding;
    finding.phases.resize(timeline.size());
    finding.colourRuns = runLettersOf(chunks);
    // With no colour at all, only the captions' own bytes can place them.
    const bool coloured = !finding.colourRuns.empty();

    auto bytesBetween = [&](std::optional<std::size_t> afterChunk, std::size_t lastChunk) {
        std::size_t bytes = 0;
        for (std::size_t i = afterChunk ? *afterChunk + 1 : 0; i <= lastChunk; ++i) bytes += output[i].bytes.size();
        return bytes;
    };

    // Where the phase before ended: its last read and its time.
    std::optional<std::size_t> previousChunk;
    std::optional<std::int64_t> previousEnd = std::int64_t{0};
    for (std::size_t p = 0; p < timeline.size(); ++p) {
        const TimedPhase& phase = timeline[p];
        const std::size_t from = previousChunk ? *previousChunk + 1 : 0;
        std::optional<std::size_t> endChunk;
        std::optional<std::int64_t> start = previousEnd;
        if (phase.kind == PhaseKind::fade && coloured && previousEnd) {
            const bool captionNext = p + 1 < timeline.size() && timeline[p + 1].kind == PhaseKind::caption;
            std::size_t at = from;
            for (const char run : phase.colourRuns) {
                const std::size_t limit =
                    captionNext ? firstLetterAt(chunks, at + 1, timeline[p + 1].caption) : chunks.size();
                endChunk = runEnding(chunks, at, limit, shiftOf(run));
                if (!endChunk) break;
                at = *endChunk + 1;
            }
        } else if (phase.kind == PhaseKind::caption) {
            std::size_t matchFrom = from;
            if (!coloured) {
                const std::optional<std::size_t> first = chunkHolding(chunks, from, phase.firstFrame);
                start = first ? std::optional(output[*first].atNs) : std::nullopt;
                if (first) matchFrom = *first;
            }
            if (start) endChunk = chunkCompleting(chunks, matchFrom, phase.caption, coloured);
            // Colours moving while the caption is typed: this is not the run the timeline describes.
            if (endChunk && std::any_of(chunks.begin() + static_cast<std::ptrdiff_t>(matchFrom),
                                        chunks.begin() + static_cast<std::ptrdiff_t>(*endChunk) + 1, movesOneWay)) {
                endChunk.reset();
            }
        }
        if (endChunk && start) {
            finding.phases[p] = PhaseMeasure{*start, output[*endChunk].atNs, bytesBetween(previousChunk, *endChunk)};
        }
        previousChunk = endChunk ? endChunk : previousChunk;
        previousEnd = endChunk && start ? std::optional(output[*endChunk].atNs) : std::nullopt;
    }
    return finding;
}

}  // namespace zem::bench
