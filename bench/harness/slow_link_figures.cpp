#include "harness/slow_link_figures.h"

#include <algorithm>

#include "testbed/output_scanner.h"

namespace zem::bench {
namespace {

using testbed::EscapeSequence;
using testbed::OutputScanner;
using testbed::ScreenModel;
using testbed::SequenceKind;
using testbed::ShownCell;

constexpr double NsPerSecond = 1e9;
constexpr int TextColours = 16;

// Replays a run through the model and looks at the screen at each frame's end: every frame
// ends on a cursor placement.
class FrameWatcher final : public testbed::ScannerSink {
public:
    FrameWatcher(int columns, int rows, const ReferenceScreens* wanted)
        : model_(columns, rows), wanted_(wanted), arrived_(wanted ? wanted->fadeEnds.size() : 0, false) {}

    void text(std::uint8_t byte) override { model_.text(byte); }
    void control(std::uint8_t byte) override { model_.control(byte); }
    void sequence(const EscapeSequence& sequence) override {
        model_.sequence(sequence);
        if (sequence.kind != SequenceKind::controlSequence) return;
        if (sequence.body == "?25h") cursorShown_ = true;
        if (sequence.body == "?25l") cursorShown_ = false;
        if (sequence.body == "?1036h") altModeSet_ = true;
        if (sequence.body == "?1036l") altModeSet_ = false;
        if (sequence.final == 'H' && wanted_) lookAtFrame();
    }

    const ScreenModel& model() const { return model_; }
    int arrived() const { return static_cast<int>(std::count(arrived_.begin(), arrived_.end(), true)); }
    bool cursorShown() const { return cursorShown_; }
    bool altModeSet() const { return altModeSet_; }

private:
    void lookAtFrame() {
        model_.shownCells(cells_);
        for (std::size_t fade = 0; fade < arrived_.size(); ++fade) {
            if (!arrived_[fade] && cells_ == wanted_->fadeEnds[fade]) arrived_[fade] = true;
        }
    }

    ScreenModel model_;
    const ReferenceScreens* wanted_;
    std::vector<bool> arrived_;
    std::vector<ShownCell> cells_;
    bool cursorShown_ = true;
    bool altModeSet_ = false;
};

std::vector<ShownCell> screenAfter(std::span<const OutputChunk> output, std::int64_t untilNs, int columns, int rows) {
    ScreenModel model(columns, rows);
    OutputScanner scanner(model);
    for (const OutputChunk& chunk : output) {
        if (chunk.atNs > untilNs) break;
        scanner.scan(chunk.bytes);
    }
    std::vector<ShownCell> cells;
    model.shownCells(cells);
    return cells;
}

}  // namespace

std::optional<ReferenceScreens> referenceScreens(const RecordedRun& run, std::span<const TimedPhase> timeline,
                                                 int columns, int rows) {
    const PhaseFinding found = findPhases(run.output, timeline, columns, rows);
    ReferenceScreens reference;
    for (std::size_t i = 0; i < timeline.size(); ++i) {
        if (timeline[i].kind != PhaseKind::fade) continue;
        if (!found.phases[i]) return std::nullopt;
        reference.fadeEnds.push_back(screenAfter(run.output, found.phases[i]->endNs, columns, rows));
    }
    reference.last = screenAfter(run.output, INT64_MAX, columns, rows);
    return reference;
}

SlowLinkFigures slowLinkFigures(const RecordedRun& run, const ReferenceScreens& reference,
                                std::span<const TimedPhase> timeline, int columns, int rows) {
    SlowLinkFigures figures;
    figures.bytesWritten = run.bytesWritten;
    figures.fades = static_cast<int>(reference.fadeEnds.size());
    figures.wallSeconds = run.endNs ? static_cast<double>(*run.endNs) / NsPerSecond : 0;
    figures.screenDoneSeconds = run.lastArrivalNs ? static_cast<double>(*run.lastArrivalNs) / NsPerSecond : 0;

    const PhaseFinding found = findPhases(run.output, timeline, columns, rows);
    std::int64_t scheduledNs = 0;
    for (std::size_t i = 0; i < timeline.size(); ++i) {
        scheduledNs += std::int64_t{timeline[i].waitsMs} * 1'000'000;
        if (!found.phases[i]) continue;
        const double lag = static_cast<double>(found.phases[i]->endNs - scheduledNs) / NsPerSecond;
        figures.worstLagSeconds = std::max(figures.worstLagSeconds.value_or(lag), lag);
    }

    FrameWatcher watcher(columns, rows, &reference);
    OutputScanner scanner(watcher);
    for (const OutputChunk& chunk : run.output) scanner.scan(chunk.bytes);
    figures.fadeEndsArrived = watcher.arrived();
    bool paletteBack = true;
    for (int entry = 0; entry < TextColours; ++entry) {
        paletteBack = paletteBack && watcher.model().paletteEntry(entry) == testbed::xtermDefaultColour(entry);
    }
    figures.leftWhole = scanner.state() == OutputScanner::State::ground && paletteBack && watcher.cursorShown() &&
                        !watcher.altModeSet();
    std::vector<ShownCell> last;
    watcher.model().shownCells(last);
    figures.lastScreenRight = last == reference.last;
    return figures;
}

}  // namespace zem::bench
