#pragma once
// What a run over a slow link left the applicant to see, against the same run on a link with
// no limit: how far the screen lagged behind the program's schedule, which fades' end states
// arrived, and whether the terminal was left whole after the end (no sequence left open, the
// palette and the cursor put back, the last screen right).

#include <optional>
#include <span>
#include <vector>

#include "harness/recorded_run.h"
#include "harness/run_phases.h"
#include "testbed/screen_model.h"

namespace zem::bench {

// A run replayed through the model of the terminal: the screen at each fade's end, and at the end.
struct ReferenceScreens {
    std::vector<std::vector<testbed::ShownCell>> fadeEnds;  // one for each fade of the timeline
    std::vector<testbed::ShownCell> last;
};

// From a run on a link with no limit; none when a fade is not found in it.
std::optional<ReferenceScreens> referenceScreens(const RecordedRun& run, std::span<const TimedPhase> timeline,
                                                 int columns, int rows);

struct SlowLinkFigures {
    std::size_t bytesWritten = 0;
    // The latest a phase's end arrived after its moment in the schedule (the waits before it and
    // its own, from the start); none when no phase was found.
    std::optional<double> worstLagSeconds;
    int fadeEndsArrived = 0;
    int fades = 0;
    double wallSeconds = 0;       // the program's start to its exit
    double screenDoneSeconds = 0; // the start to the arrival of its last byte
    // After the end: no sequence open, the 16 palette entries and the cursor as the terminal started.
    bool leftWhole = false;
    bool lastScreenRight = false;
};

SlowLinkFigures slowLinkFigures(const RecordedRun& run, const ReferenceScreens& reference,
                                std::span<const TimedPhase> timeline, int columns, int rows);

}  // namespace zem::bench
