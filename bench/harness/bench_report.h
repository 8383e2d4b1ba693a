#pragma once
// The benchmark's report: every scenario's figures run by run with their median, minimum and
// maximum, each target with whether it is met, and the ratios to the peer measured in the
// same harness run; as a Markdown table for people and as JSON for tools.

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "harness/run_figures.h"

namespace zem::bench {

struct ScenarioResult {
    std::string id;
    std::string description;
    std::vector<RunSummary> runs;
};

// Lower is better for every target.
struct Target {
    std::string_view scenario;
    std::string_view figure;
    double limit;
    std::string_view limitShown;
};

struct PeerRatio {
    std::string_view figure;
    std::string_view scenario;
    std::string_view peerScenario;
    // The most the program's median may be of the peer's; none when only reported.
    std::optional<double> limit = std::nullopt;
};

struct MachineDescription {
    std::string processors;
    std::string cpuModel;
    std::string kernel;
    std::string date;
};

MachineDescription describeMachine();

struct BenchReport {
    MachineDescription machine;
    std::string program;
    std::string peer;
    std::vector<ScenarioResult> scenarios;
    std::span<const Target> targets;
    std::span<const PeerRatio> peerRatios;
};

void writeTable(std::ostream& out, const BenchReport& report);
void writeJson(std::ostream& out, const BenchReport& report);

}  // namespace zem::bench
