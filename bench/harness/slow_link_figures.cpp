#include "harness/slow_link_figures.h"

#include <algorithm>
#include <functional>

#include "harness/screen_change.h"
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

// What the eye sees of a cell: a blank shows no foreground and a full block no background, so
// that what the pen held for them is no difference.
bool looksTheSame(const ShownCell& a, const ShownCell& b) {
    return a.glyph == b.glyph && (a.glyph == U'\u2588' || a.background == b.background) &&
           (a.glyph == U' ' || a.foreground == b.foreground);
}

bool screensLookTheSame(const std::vector<ShownCell>& a, const std::vector<ShownCell>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), looksTheSame);
}

// Every frame ends on a cursor placement, and sets its colours before it draws any glyph: the
// screen is looked at after each.
bool endsAFrameOrItsColours(const EscapeSequence& sequence) {
    return (sequence.kind == SequenceKind::controlSequence && sequence.final == 'H') ||
           sequence.kind == SequenceKind::operatingSystemCommand;
}

// Replays a run through the model and looks at the screen at each frame's end.
class FrameWatcher final : public testbed::ScannerSink {
public:
    FrameWatcher(int columns, int rows, const ReferenceScreens* wanted)
        : model_(columns, rows), wanted_(wanted), arrived_(wanted ? wanted->fadeEnds.size() : 0, false) {}

    void text(std::uint8_t byte) override { model_.text(byte); }
    void control(std::uint8_t byte) override { model_.control(byte); }
    void sequence(const EscapeSequence& sequence) override {
        model_.sequence(sequence);
        if (endsAFrameOrItsColours(sequence) && wanted_) lookAtFrame();
        if (sequence.kind != SequenceKind::controlSequence) return;
        if (sequence.body == "?25h") cursorShown_ = true;
        if (sequence.body == "?25l") cursorShown_ = false;
        if (sequence.body == "?1036h") altModeSet_ = true;
        if (sequence.body == "?1036l") altModeSet_ = false;
    }

    const ScreenModel& model() const { return model_; }
    int arrived() const { return static_cast<int>(std::count(arrived_.begin(), arrived_.end(), true)); }
    // When the screen's glyphs last changed: the last picture's last letter, the end of the run
    // the applicant sees (what puts the terminal back after it changes no glyph).
    std::optional<std::int64_t> lastGlyphsAt() const { return lastGlyphsAt_; }
    // When the fade's end state arrived; none where it never did.
    std::optional<std::int64_t> arrivedAt(std::size_t fade) const { return arrivedNs_[fade]; }
    void readAt(std::int64_t ns) { atNs_ = ns; }
    bool cursorShown() const { return cursorShown_; }
    bool altModeSet() const { return altModeSet_; }

private:
    void lookAtFrame() {
        model_.shownCells(cells_);
        if (!std::equal(cells_.begin(), cells_.end(), glyphs_.begin(), glyphs_.end(),
                        [](const ShownCell& a, const ShownCell& b) { return a.glyph == b.glyph; })) {
            lastGlyphsAt_ = atNs_;
            glyphs_ = cells_;
        }
        for (std::size_t fade = 0; fade < arrived_.size(); ++fade) {
            if (!pictureSeen_[fade] && showsFadePicture(cells_, wanted_->fadeEnds[fade])) pictureSeen_[fade] = true;
        }
        for (std::size_t fade = 0; fade < arrived_.size(); ++fade) {
            // A screen from before the fade's picture ever came (mostly blanks, as many pictures
            // are) is never its end.
            if (!arrived_[fade] && pictureSeen_[fade] && showsFadeEnd(cells_, wanted_->fadeEnds[fade], true)) {
                arrived_[fade] = true;
                arrivedNs_[fade] = atNs_;
            }
        }
    }

    ScreenModel model_;
    const ReferenceScreens* wanted_;
    std::vector<bool> arrived_;
    std::vector<std::optional<std::int64_t>> arrivedNs_ = std::vector<std::optional<std::int64_t>>(arrived_.size());
    std::vector<bool> pictureSeen_ = std::vector<bool>(arrived_.size(), false);
    std::int64_t atNs_ = 0;
    std::vector<ShownCell> glyphs_;
    std::optional<std::int64_t> lastGlyphsAt_;

    std::vector<ShownCell> cells_;
    bool cursorShown_ = true;
    bool altModeSet_ = false;
};

// Every frame of a recording with the moment of the read it came in: every frame ends on a
// cursor placement.
// Returns the screen as the recording left it.
std::vector<ShownCell> eachFrame(std::span<const OutputChunk> output, int columns, int rows,
                                 const std::function<void(std::int64_t, const std::vector<ShownCell>&)>& frame) {
    class Sink final : public testbed::ScannerSink {
    public:
        Sink(int columns, int rows, const std::function<void(const ScreenModel&)>& placed)
            : model(columns, rows), placed_(placed) {}
        void text(std::uint8_t byte) override { model.text(byte); }
        void control(std::uint8_t byte) override { model.control(byte); }
        void sequence(const EscapeSequence& sequence) override {
            model.sequence(sequence);
            if (endsAFrameOrItsColours(sequence)) placed_(model);
        }
        ScreenModel model;

    private:
        const std::function<void(const ScreenModel&)>& placed_;
    };
    std::int64_t atNs = 0;
    std::vector<ShownCell> cells;
    const std::function<void(const ScreenModel&)> placed = [&](const ScreenModel& model) {
        model.shownCells(cells);
        frame(atNs, cells);
    };
    Sink sink(columns, rows, placed);
    OutputScanner scanner(sink);
    for (const OutputChunk& chunk : output) {
        atNs = chunk.atNs;
        scanner.scan(chunk.bytes);
    }
    sink.model.shownCells(cells);
    return cells;
}

}  // namespace

bool mostlyTheSameGlyphs(const std::vector<ShownCell>& a, const std::vector<ShownCell>& b) {
    if (a.size() != b.size()) return false;
    std::size_t same = 0;
    for (std::size_t i = 0; i < a.size(); ++i) same += a[i].glyph == b[i].glyph;
    return same * 2 >= a.size();
}

bool showsFadeEnd(const std::vector<ShownCell>& screen, const FadeEnd& end, bool pictureSeen) {
    if (screen.size() != end.glyphs.size()) return false;
    const auto dark = [](const std::optional<testbed::Rgb>& colour) {
        return !colour || *colour == testbed::Rgb{0, 0, 0};
    };
    std::size_t sameGlyphs = 0;
    for (std::size_t i = 0; i < screen.size(); ++i) {
        const bool darkBlank = screen[i].glyph == U' ' && dark(screen[i].background);
        if (screen[i].glyph != end.glyphs[i].glyph && !(end.black && pictureSeen && darkBlank)) continue;
        ++sameGlyphs;
        if (end.black) {
            if ((screen[i].glyph != U' ' && !dark(screen[i].foreground)) ||
                (screen[i].glyph != U'\u2588' && !dark(screen[i].background))) {
                return false;
            }
        } else if (end.colours[i].glyph == screen[i].glyph && !looksTheSame(screen[i], end.colours[i])) {
            return false;
        }
    }
    // The fade's own picture for the most part: its end may come with the first of the next.
    return sameGlyphs * 2 >= screen.size();
}

bool showsFadePicture(const std::vector<ShownCell>& screen, const FadeEnd& end) {
    if (screen.size() != end.glyphs.size()) return false;
    std::size_t glyphs = 0;
    std::size_t shown = 0;
    for (std::size_t i = 0; i < screen.size(); ++i) {
        if (end.glyphs[i].glyph == U' ') continue;
        ++glyphs;
        shown += screen[i].glyph == end.glyphs[i].glyph;
    }
    // A picture of blanks alone is any screen's.
    return shown * 2 >= glyphs;
}

std::optional<ReferenceScreens> referenceScreens(const RecordedRun& run, std::span<const TimedPhase> timeline,
                                                 int columns, int rows) {
    const PhaseFinding found = findPhases(run.output, timeline, columns, rows);
    struct Fade {
        std::int64_t middleNs;
        std::int64_t settledNs;  // the fade is over, and the next one has not moved the colours
        bool black;
    };
    std::vector<Fade> fades;
    for (std::size_t i = 0; i < timeline.size(); ++i) {
        if (timeline[i].kind != PhaseKind::fade) continue;
        if (!found.phases[i]) return std::nullopt;
        std::int64_t settledNs = found.phases[i]->endNs;
        for (std::size_t next = i + 1; next < timeline.size(); ++next) {
            if (!found.phases[next]) return std::nullopt;
            settledNs = found.phases[next]->startNs;
            if (timeline[next].kind == PhaseKind::fade) break;
            settledNs = found.phases[next]->endNs;
        }
        fades.push_back(
            {(found.phases[i]->startNs + found.phases[i]->endNs) / 2, settledNs, timeline[i].colourRuns.back() == 'D'});
    }
    ReferenceScreens reference;
    reference.fadeEnds.resize(fades.size());
    std::vector<ShownCell> before;
    reference.last = eachFrame(run.output, columns, rows, [&](std::int64_t atNs, const std::vector<ShownCell>& cells) {
        for (std::size_t f = 0; f < fades.size(); ++f) {
            FadeEnd& end = reference.fadeEnds[f];
            end.black = fades[f].black;
            if (end.glyphs.empty() && atNs >= fades[f].middleNs) end.glyphs = cells;
            // The last look, by the time the fade is over, at which the colours moved the fade's
            // way on the fade's picture: what follows in the same moment (a field marked) is not
            // the fade's.
            if (end.glyphs.empty() || atNs > fades[f].settledNs) continue;
            const ColourShift way = end.black ? ColourShift::darker : ColourShift::brighter;
            if (compareScreens(before, cells).colours == way && mostlyTheSameGlyphs(cells, end.glyphs)) {
                end.colours = cells;
            }
        }
        before = cells;
    });
    for (const FadeEnd& end : reference.fadeEnds) {
        if (end.colours.empty()) return std::nullopt;
    }
    return reference;
}

SlowLinkFigures slowLinkFigures(const RecordedRun& run, const ReferenceScreens& reference,
                                std::span<const TimedPhase> timeline, int columns, int rows) {
    SlowLinkFigures figures;
    figures.bytesWritten = run.bytesWritten;
    figures.fades = static_cast<int>(reference.fadeEnds.size());
    figures.wallSeconds = run.endNs ? static_cast<double>(*run.endNs) / NsPerSecond : 0;
    figures.screenDoneSeconds = run.lastArrivalNs ? static_cast<double>(*run.lastArrivalNs) / NsPerSecond : 0;

    FrameWatcher watcher(columns, rows, &reference);
    figures.fadeEndMissing.clear();
    OutputScanner scanner(watcher);
    for (const OutputChunk& chunk : run.output) {
        watcher.readAt(chunk.atNs);
        scanner.scan(chunk.bytes);
    }
    figures.fadeEndsArrived = watcher.arrived();
    // The lag: each fade's end state, and the last screen, against their moments in the schedule.
    std::int64_t scheduledNs = 0;
    std::size_t fade = 0;
    const auto lagged = [&](std::int64_t arrivedNs, std::string_view what) {
        const double lag = static_cast<double>(arrivedNs - scheduledNs) / NsPerSecond;
        figures.lags.emplace_back(what, lag);
        if (!figures.worstLagSeconds || lag > *figures.worstLagSeconds) {
            figures.worstLagSeconds = lag;
            figures.worstLagPhase = what;
        }
    };
    for (const TimedPhase& phase : timeline) {
        scheduledNs += std::int64_t{phase.waitsMs} * 1'000'000;
        if (phase.kind != PhaseKind::fade) continue;
        if (const std::optional<std::int64_t> arrived = watcher.arrivedAt(fade++)) {
            lagged(*arrived, phase.name);
        } else {
            figures.fadeEndMissing.push_back(phase.name);
        }
    }
    if (const std::optional<std::int64_t> at = watcher.lastGlyphsAt()) lagged(*at, "the last picture's last glyph");

    bool paletteBack = true;
    for (int entry = 0; entry < TextColours; ++entry) {
        paletteBack = paletteBack && watcher.model().paletteEntry(entry) == testbed::xtermDefaultColour(entry);
    }
    figures.leftWhole = scanner.state() == OutputScanner::State::ground && paletteBack && watcher.cursorShown() &&
                        !watcher.altModeSet();
    std::vector<ShownCell> last;
    watcher.model().shownCells(last);
    figures.lastScreenRight = screensLookTheSame(last, reference.last);
    return figures;
}

}  // namespace zem::bench
