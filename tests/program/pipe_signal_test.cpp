// The built program on a pipe, ended by a signal while an entry waits for keys: what was
// accepted so far is in ZEM.APP and the exit status is 128 + the signal's number.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <random>
#include <string>
#include <vector>

#include "generator/field_entry.h"
#include "support/headless_run.h"
#include "support/interrupted_runs.h"
#include "support/program_run.h"
#include "support/temp_directory.h"

namespace zem {
namespace {

using test_support::builtProgram;
using test_support::fileAfterHandle;
using test_support::readWholeFile;
using test_support::TempDirectory;

class PipeSignalTest : public ::testing::TestWithParam<int> {};

TEST_P(PipeSignalTest, TheBufferedAnswerReachesTheFile) {
    const std::string program = builtProgram();
    if (program.empty()) GTEST_SKIP() << "ZEMAPP does not name the built program";
    TempDirectory directory;
    int in[2], out[2];
    ASSERT_EQ(::pipe(in), 0);
    ASSERT_EQ(::pipe(out), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        for (const int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
        if (::chdir(directory.path().c_str()) != 0) ::_exit(126);
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    // A key for the title and three for the handle; standard input stays open, so the
    // handle entry then waits.
    ASSERT_EQ(::write(in[1], "xabc", 4), 4);
    // The echo of the last key shows that the entry has taken all three.
    const std::string echoed = "\x1B[0;1;30;40m.abc";
    std::string output;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (output.find(echoed) == std::string::npos && std::chrono::steady_clock::now() < limit) {
        pollfd fd{out[0], POLLIN, 0};
        if (::poll(&fd, 1, 1000) <= 0) continue;
        char buffer[4096];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        output.append(buffer, static_cast<std::size_t>(n));
    }
    ASSERT_NE(output.find(echoed), std::string::npos);
    ASSERT_EQ(::kill(child, GetParam()), 0);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(in[1]);
    ::close(out[0]);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + GetParam());
    EXPECT_EQ(readWholeFile(directory / "ZEM.APP"), fileAfterHandle("abc"));
}

INSTANTIATE_TEST_SUITE_P(Signals, PipeSignalTest, ::testing::Values(SIGTERM, SIGHUP, SIGINT, SIGQUIT),
                         [](const ::testing::TestParamInfo<int>& signal) {
                             return std::string(sigabbrev_np(signal.param));
                         });

}  // namespace
}  // namespace zem

namespace zem {
namespace {

class PipeSignalAtAnyMomentTest : public test_support::BuiltProgramTest, public ::testing::WithParamInterface<int> {};

// The moment is drawn at random over the whole run; what must hold does not depend on it.
TEST_P(PipeSignalAtAnyMomentTest, LeavesAWholeStateOfTheFile) {
    const std::string keys = test_support::typedAheadKeys('x');
    const std::vector<std::string> allowed = test_support::filesAnInterruptionMayLeave(keys);
    std::random_device seed;
    const int delayMs = std::uniform_int_distribution<int>(0, 15'000)(seed);
    const int signal = GetParam();
    TempDirectory directory;
    const auto killLater = [delayMs, signal] {
        // In the child, before the program starts: a helper process that sends the signal.
        const pid_t target = ::getpid();
        if (::fork() == 0) {
            for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::close(fd);
            ::usleep(static_cast<useconds_t>(delayMs) * 1000);
            ::kill(target, signal);
            ::_exit(0);
        }
    };
    const auto result = test_support::runProgram(program, directory.path(), keys, killLater);
    const std::string file = readWholeFile(directory / "ZEM.APP");
    SCOPED_TRACE("signal after " + std::to_string(delayMs) + " ms");
    EXPECT_NE(std::find(allowed.begin(), allowed.end(), file), allowed.end())
        << "a file cut short of what was accepted";
    if (result.exitStatus == 0) {
        EXPECT_EQ(file, allowed.back()) << "a run that ended by itself";
    } else {
        EXPECT_EQ(result.exitStatus, 128 + signal);
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, PipeSignalAtAnyMomentTest, ::testing::Values(SIGTERM, SIGHUP, SIGINT, SIGQUIT),
                         [](const ::testing::TestParamInfo<int>& signal) {
                             return std::string(sigabbrev_np(signal.param));
                         });

}  // namespace
}  // namespace zem
