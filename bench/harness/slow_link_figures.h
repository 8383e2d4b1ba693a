#pragma once
// What a run over a slow link left the applicant to see, against the same run on a link with
// no limit: how far the screen lagged behind the program's schedule, which fades' end states
// arrived, and whether the terminal was left whole after the end (no sequence left open, the
// palette and the cursor put back, the last screen right).

#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "harness/recorded_run.h"
#include "harness/run_phases.h"
#include "testbed/screen_model.h"

namespace zem::bench {

// What each fade ends in, from a run on a link with no limit: the fade's glyphs (as it shows
// them halfway through) and the colours its end leaves them in (a fade-in's, as the screen
// shows them once the fade is over and before the next one moves them; a fade-out's, black).
// A run's fade ended where it showed the fade's glyphs, for the most part (its last frame may
// come with the first of the next picture), in those colours; cells whose glyph was changed
// since (a caption, typing) are no part of it.
struct FadeEnd {
    std::vector<testbed::ShownCell> glyphs;  // the colours of these are not looked at
    std::vector<testbed::ShownCell> colours;
    bool black = false;
};

struct ReferenceScreens {
    std::vector<FadeEnd> fadeEnds;  // one for each fade of the timeline
    std::vector<testbed::ShownCell> last;
};

// Whether the screen shows the fade's end. Black on black a glyph cannot be seen: once the fade's
// own picture has been shown (`pictureSeen`), a blank in black stands for it at a fade-out's end,
// as the screen a terminal erased in black shows it.
bool showsFadeEnd(const std::vector<testbed::ShownCell>& screen, const FadeEnd& end, bool pictureSeen = false);
// Whether the screen shows at least half of the fade's glyphs that are not blanks, where they are:
// a fade's end arrives only once its picture has.
bool showsFadePicture(const std::vector<testbed::ShownCell>& screen, const FadeEnd& end);

// From a run on a link with no limit; none when a fade is not found in it.
std::optional<ReferenceScreens> referenceScreens(const RecordedRun& run, std::span<const TimedPhase> timeline,
                                                 int columns, int rows);

struct SlowLinkFigures {
    std::size_t bytesWritten = 0;
    // The latest a fade's end state, or the last picture's last glyph, arrived after its moment
    // in the schedule (the waits before it and its own, from the start; the run's end); none
    // when none arrived.
    std::optional<double> worstLagSeconds;
    std::string_view worstLagPhase;
    // Each lag that went into the worst, in the schedule's order: what arrived, and how late.
    std::vector<std::pair<std::string_view, double>> lags;
    int fadeEndsArrived = 0;
    std::vector<std::string_view> fadeEndMissing;
    int fades = 0;
    double wallSeconds = 0;        // the program's start to its exit
    double screenDoneSeconds = 0;  // the start to the arrival of its last byte
    // After the end: no sequence open, the 16 palette entries and the cursor as the terminal started.
    bool leftWhole = false;
    bool lastScreenRight = false;
};

SlowLinkFigures slowLinkFigures(const RecordedRun& run, const ReferenceScreens& reference,
                                std::span<const TimedPhase> timeline, int columns, int rows);

}  // namespace zem::bench
