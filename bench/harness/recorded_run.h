#pragma once
// Everything one run in the pseudo-terminal leaves behind: each read of the program's output
// with its time, each key with the time it was sent and its echo's, and how the process
// ended. Times are nanoseconds since the harness started the process.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zem::bench {

struct OutputChunk {
    std::int64_t atNs = 0;
    std::string bytes;
    // Over a link, when the bytes were taken from the pseudo-terminal; the same as atNs without one.
    std::int64_t takenNs = 0;
};

struct KeyRecord {
    std::uint8_t byte = 0;
    std::int64_t sentNs = 0;
    // When the glyph that answers the key came back; none for keys not timed or not echoed.
    std::optional<std::int64_t> echoNs;
    bool timed = false;
};

// The program's own written memory at a moment of the run.
inline constexpr std::int64_t MemorySampleIntervalNs = 250'000'000;

struct MemorySample {
    std::int64_t atNs = 0;
    long privateDirtyKb = 0;
};

// How the terminal left line mode before the first key.
enum class HandOver : std::uint8_t {
    byProgram,   // the program switched the terminal to raw mode itself
    byHarness,   // the program left it in line mode, so the harness switched it, as `stty raw -echo` would
    noTerminal,  // the program ran on pipes
};

struct RecordedRun {
    std::vector<OutputChunk> output;
    std::vector<KeyRecord> keys;
    std::optional<std::int64_t> endNs;  // the program's exit, as seen when it stopped at its end
    int waitStatus = -1;
    std::int64_t processorNs = 0;  // user and system time of the process
    std::optional<long> peakResidentKb;
    std::optional<long> voluntarySwitches;
    std::optional<long> involuntarySwitches;
    std::vector<MemorySample> memory;  // taken every MemorySampleInterval while it ran
    bool timedOut = false;
    HandOver handOver = HandOver::byProgram;
    int queriesAnswered = 0;
    std::vector<std::string> queriesUnanswered;
    std::optional<std::size_t> applicationFileBytes;  // ZEM.APP as the run left it
    // Over a link: every byte the program wrote, and when the last of them arrived.
    std::size_t bytesWritten = 0;
    std::optional<std::int64_t> lastArrivalNs;
};

}  // namespace zem::bench
