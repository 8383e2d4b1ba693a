// The built program on a pipe, ended by a signal while an entry waits for keys: what was
// accepted so far is in ZEM.APP, standard error says so, and the exit status is 128 + the
// signal's number.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <random>
#include <string>
#include <vector>

#include "support/interrupted_runs.h"
#include "support/program_run.h"
#include "support/temp_directory.h"
#include "support/test_seed.h"

namespace zem {
namespace {

using test_support::fileAfterHandle;
using test_support::readWholeFile;
using test_support::TempDirectory;

std::string signalName(const ::testing::TestParamInfo<int>& signal) { return sigabbrev_np(signal.param); }

class PipeSignalTest : public test_support::BuiltProgramTest, public ::testing::WithParamInterface<int> {};

TEST_P(PipeSignalTest, TheBufferedAnswerReachesTheFile) {
    TempDirectory directory;
    // A key for the title and three for the handle; standard input stays open, so the handle
    // entry then waits. The echo of the last key shows that the entry has taken all three.
    const auto result =
        test_support::runProgram({.program = program,
                                  .directory = directory.path(),
                                  .input = "xabc",
                                  .inputStaysOpen = true,
                                  .signal = {{.number = GetParam(), .whenShown = "\x1B[0;1;30;40m.abc"}}});
    ASSERT_TRUE(result.signalSent) << "the handle never showed its three keys";
    EXPECT_EQ(result.exitStatus, 128 + GetParam());
    EXPECT_EQ(readWholeFile(directory / "ZEM.APP"), fileAfterHandle("abc"));
    EXPECT_EQ(result.errors, std::string("zemapp: ended early by SIG") + sigabbrev_np(GetParam()) +
                                 "; ZEM.APP holds the answers typed so far\n");
}

INSTANTIATE_TEST_SUITE_P(Signals, PipeSignalTest, ::testing::Values(SIGTERM, SIGHUP, SIGINT, SIGQUIT), signalName);

class PipeSignalAfterAFailedWrite : public test_support::BuiltProgramTest {};

// A file size limit (`ulimit -f`) that the banner already passes: the end says that the file is
// incomplete, and does not call it whole.
TEST_F(PipeSignalAfterAFailedWrite, SaysTheFileIsIncompleteAndNotThatItHoldsTheAnswers) {
    TempDirectory directory;
    const auto result = test_support::runProgram({.program = program,
                                                  .directory = directory.path(),
                                                  .input = "xabc",
                                                  .inputStaysOpen = true,
                                                  .inChild =
                                                      [] {
                                                          const rlimit limit{100, 100};
                                                          ::setrlimit(RLIMIT_FSIZE, &limit);
                                                      },
                                                  .signal = {{.number = SIGTERM, .whenShown = "\x1B[0;1;30;40m.abc"}}});
    ASSERT_TRUE(result.signalSent) << "the handle never showed its three keys";
    EXPECT_EQ(result.exitStatus, 128 + SIGTERM);
    EXPECT_EQ(result.errors, "zemapp: ZEM.APP is incomplete: File too large\nzemapp: ended early by SIGTERM\n");
}

class PipeSignalAtAnyMomentTest : public test_support::BuiltProgramTest, public ::testing::WithParamInterface<int> {};

// The moment is drawn at random over the whole run; what must hold does not depend on it.
TEST_P(PipeSignalAtAnyMomentTest, LeavesAWholeStateOfTheFile) {
    const std::string keys = test_support::typedAheadKeys('x');
    const std::vector<std::string> allowed = test_support::filesAnInterruptionMayLeave(keys);
    const std::uint32_t seed = test_support::testSeed();
    SCOPED_TRACE(test_support::seedNote(seed));
    std::mt19937 draw(seed);
    const std::chrono::milliseconds delay(std::uniform_int_distribution<int>(0, 15'000)(draw));
    SCOPED_TRACE("signal after " + std::to_string(delay.count()) + " ms");
    TempDirectory directory;
    const int signal = GetParam();
    const auto result = test_support::runProgram({.program = program,
                                                  .directory = directory.path(),
                                                  .input = keys,
                                                  .signal = {{.number = signal, .after = delay}}});
    const std::string file = readWholeFile(directory / "ZEM.APP");
    EXPECT_NE(std::find(allowed.begin(), allowed.end(), file), allowed.end())
        << "a file cut short of what was accepted";
    if (result.exitStatus == 0) {
        EXPECT_EQ(file, allowed.back()) << "a run that ended by itself";
    } else {
        EXPECT_EQ(result.exitStatus, 128 + signal);
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, PipeSignalAtAnyMomentTest, ::testing::Values(SIGTERM, SIGHUP, SIGINT, SIGQUIT),
                         signalName);

}  // namespace
}  // namespace zem
