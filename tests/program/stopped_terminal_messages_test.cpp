// The built program's messages at its start, on a terminal whose output is stopped (Ctrl-S, a
// stalled link): a write to it waits until the output goes on again, which may be never. Each
// message is given a bounded time to go out, so that the program still ends, with its status.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "support/case_names.h"
#include "support/program_run.h"
#include "support/temp_directory.h"
#include "testbed/pseudo_terminal.h"

namespace zem {
namespace {

using test_support::TempDirectory;

// Time enough for any bounded message; a program still running then is held by its terminal.
constexpr std::chrono::seconds GiveUpAfter{30};

struct StoppedCase {
    const char* what;
    std::vector<std::string> arguments;
    const char* term;
    std::function<void(const std::filesystem::path& directory)> prepare;
    int exitStatus;

    friend void PrintTo(const StoppedCase& c, std::ostream* os) { *os << c.what; }
};

// The program on a terminal, as its three standard streams, with that terminal's output stopped
// from before the start: its exit status, or none when it had not ended by GiveUpAfter.
std::optional<int> exitStatusOnAStoppedTerminal(const std::string& program, const StoppedCase& c,
                                                const std::filesystem::path& directory) {
    const std::optional<testbed::PseudoTerminal> terminal = testbed::PseudoTerminal::open(80, 25);
    if (!terminal) return std::nullopt;
    ::tcflow(terminal->slave(), TCOOFF);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : c.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        if (!testbed::takeTheTerminal(terminal->slave()) || ::chdir(directory.c_str()) != 0) ::_exit(126);
        ::setenv("TERM", c.term, 1);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    std::optional<int> exitStatus;
    const auto giveUpAt = std::chrono::steady_clock::now() + GiveUpAfter;
    int status = 0;
    while (std::chrono::steady_clock::now() < giveUpAt) {
        if (::waitpid(child, &status, WNOHANG) == child) {
            exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!exitStatus) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    return exitStatus;
}

const auto NothingToPrepare = [](const std::filesystem::path&) {};

const StoppedCase StoppedCases[] = {
    {"an unknown option", {"-x"}, "xterm-256color", NothingToPrepare, 2},
    {"an encoding not known", {"--encoding", "latin1"}, "xterm-256color", NothingToPrepare, 2},
    {"a terminal that cannot move its cursor", {}, "dumb", NothingToPrepare, 1},
    {"a file that cannot be made",
     {},
     "xterm-256color",
     [](const std::filesystem::path& directory) { std::filesystem::create_directory(directory / "ZEM.APP"); },
     1},
};

class StoppedTerminal : public test_support::BuiltProgramTest, public ::testing::WithParamInterface<StoppedCase> {
protected:
    TempDirectory directory;
};

TEST_P(StoppedTerminal, HoldsNoMessageUpForEver) {
    const StoppedCase& c = GetParam();
    c.prepare(directory.path());
    EXPECT_EQ(exitStatusOnAStoppedTerminal(program, c, directory.path()), c.exitStatus)
        << "none: the program was still waiting for its terminal";
}

INSTANTIATE_TEST_SUITE_P(Cases, StoppedTerminal, ::testing::ValuesIn(StoppedCases),
                         test_support::NamedAfter<&StoppedCase::what>{});

}  // namespace
}  // namespace zem
