// The built program on a terminal that misbehaves: one that stops reading (a stalled link, a
// paused emulator) and one that is pasted tens of megabytes into under a small memory limit.
// Neither may hold up the run, lose an accepted key, grow the program or leave the terminal raw.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include "support/interrupted_runs.h"
#include "support/keystroke_rules.h"
#include "support/program_run.h"
#include "support/temp_directory.h"
#include "support/terminal_run.h"

namespace zem {
namespace {

using test_support::readWholeFile;
using test_support::TempDirectory;

class HostileTerminal : public test_support::BuiltProgramTest {
protected:
    TempDirectory directory;
};

TEST_F(HostileTerminal, OneSignalEndsARunWhoseTerminalHasStoppedReading) {
    const std::string keys = test_support::typedAheadKeys('x');
    // Two seconds in, the terminal has long stopped taking the fade's frames.
    const auto result = test_support::runOnTerminal(program, directory.path(),
                                                    {.keys = keys,
                                                     .stopsReading = true,
                                                     .signal = {{SIGTERM, std::chrono::milliseconds(2000)}},
                                                     .timeLimit = std::chrono::seconds(30)});
    ASSERT_TRUE(result.endedAfterSignal.has_value()) << "the run never ended";
    // A guard, not a measure: a run the first signal did not end would go on for the rest of its
    // fifteen seconds, or for ever.
    EXPECT_LT(*result.endedAfterSignal, std::chrono::seconds(5));
    EXPECT_EQ(result.exitStatus, 128 + SIGTERM);
    EXPECT_TRUE(result.modesAsFound) << "the line settings are put back without the terminal reading";
    const std::vector<std::string> allowed = test_support::filesAnInterruptionMayLeave(keys);
    EXPECT_NE(std::find(allowed.begin(), allowed.end(), readWholeFile(directory / "ZEM.APP")), allowed.end());
}

// AddressSanitizer reserves far more address space than the limit allows.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool UnderAddressSanitizer = true;
#else
constexpr bool UnderAddressSanitizer = false;
#endif

TEST_F(HostileTerminal, ThirtyMegabytesPastedUnderASixteenMegabyteLimitAreTakenAsTheyAreNeeded) {
    if (UnderAddressSanitizer) GTEST_SKIP() << "no run fits a 16 MB address space under AddressSanitizer";
    // Lines of text with corrections (the terminal's Backspace is DEL), many times what the
    // forms hold, all typed at once.
    std::string keys = "x";
    const std::string line = "the quick brown fox\x7Fx jumps over the lazy dog 0123456789\r";
    while (keys.size() < 30u << 20) keys += line;
    const auto result =
        test_support::runOnTerminal(program, directory.path(), {.keys = keys, .childSetup = [] {
                                                                    const rlimit space{16000 * 1024, 16000 * 1024};
                                                                    ::setrlimit(RLIMIT_AS, &space);
                                                                }});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_TRUE(result.modesAsFound);
    std::string asDosKeys = keys;
    std::replace(asDosKeys.begin(), asDosKeys.end(), '\x7F', '\b');
    EXPECT_EQ(test_support::afterBanner(readWholeFile(directory / "ZEM.APP")),
              test_support::answersByTheRules(asDosKeys))
        << "every key the forms took, in order";
    EXPECT_LT(result.peakResidentKb, 8 * 1024) << "the paste waits in the terminal, not in the program";
}

}  // namespace
}  // namespace zem
