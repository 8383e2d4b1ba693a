#pragma once
// The figures of one recorded run, by name, and the facts the report states beside them.
// A figure that the run cannot give (no fade found, no key timed) has no value: the report
// says n/a instead of inventing one.

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "harness/recorded_run.h"
#include "harness/run_phases.h"

namespace zem::bench {

struct Figure {
    std::string name;
    std::optional<double> value;
};

struct RunSummary {
    std::vector<Figure> figures;
    std::vector<std::pair<std::string, std::string>> notes;
};

// Every run: first bytes, memory, processor share and context switches.
// A run with every key typed ahead, as a pipe shows it: whole-run time against the run's
// waits, bytes and reads.
RunSummary summarizeWholeRun(const RecordedRun& run, int waitsMs);

// The same on a terminal, with each phase of the timeline against its own waits and the reads
// that fell in each.
RunSummary summarizeTypedAhead(const RecordedRun& run, std::span<const TimedPhase> timeline, int waitsMs, int columns,
                               int rows);

// A run typed one key at a time: key-to-echo latencies.
RunSummary summarizeKeyByKey(const RecordedRun& run);

}  // namespace zem::bench
