#pragma once
// Runs a built program as a user would from a shell: with arguments, in a directory, with bytes
// on standard input, capturing standard output, standard error and the exit status; and, where a
// test asks, sends it a signal at a chosen moment.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zem::test_support {

// A signal for the running program: once its standard output has shown `whenShown`, or, with
// no text to wait for, `after` from its start.
struct ProgramSignal {
    int number = 0;
    std::string whenShown{};
    std::chrono::milliseconds after{0};
};

struct ProgramLaunch {
    std::string program{};
    std::vector<std::string> arguments{};
    std::filesystem::path directory{};  // where it runs; empty: where the test runs
    std::string input{};                // standard input's bytes
    std::filesystem::path inputFile{};  // or, when named, standard input read from this file or device
    bool inputStaysOpen = false;        // after them standard input stays open: the program waits for more
    std::function<void()> inChild{};    // runs in the child just before the program starts (limits, a user)
    std::optional<ProgramSignal> signal{};
    // A program still running then is killed (and says so in its exit status), so that a fault
    // cannot hold the suite: a guard, not a measure.
    std::chrono::seconds giveUpAfter{120};
};

struct ProgramResult {
    int exitStatus = -1;  // as a shell gives it: 128 + the signal's number when a signal ended it
    std::string output;
    std::string errors;
    bool signalSent = false;
    long peakResidentKb = 0;  // the program's own high-water mark, as last seen while it ran
};

// The high-water mark of resident memory of a running process, from /proc; 0 once it is gone.
inline long residentHighWaterKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return 0;
}

inline std::string builtProgram(const char* variable = "ZEMAPP") {
    const char* path = std::getenv(variable);
    return path ? path : "";
}

inline ProgramResult runProgram(const ProgramLaunch& launch) {
    // The program may end without reading all of its input; that must not end the test.
    std::signal(SIGPIPE, SIG_IGN);
    int in[2], out[2], err[2], started[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0 || ::pipe2(started, O_CLOEXEC) != 0) return {};
    std::vector<char*> argv{const_cast<char*>(launch.program.c_str())};
    for (const std::string& argument : launch.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(started[0]);
        std::signal(SIGPIPE, SIG_DFL);
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        for (const int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
        if (!launch.inputFile.empty()) {
            const int file = ::open(launch.inputFile.c_str(), O_RDONLY);
            if (file < 0 || ::dup2(file, STDIN_FILENO) < 0) ::_exit(126);
            ::close(file);
        }
        if (!launch.directory.empty() && ::chdir(launch.directory.c_str()) != 0) ::_exit(126);
        if (launch.inChild) launch.inChild();
        ::execv(launch.program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    // The exec closes the child's end of this pipe: from then on its memory is the program's own.
    ::close(started[1]);
    char ignored;
    while (::read(started[0], &ignored, 1) > 0) {
    }
    ::close(started[0]);
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    std::size_t sent = 0;
    ProgramResult result;
    bool killed = false;
    pollfd fds[3] = {{in[1], POLLOUT, 0}, {out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    const auto closeInput = [&] {
        ::close(in[1]);
        fds[0].fd = -1;
    };
    if (launch.input.empty() && !launch.inputStaysOpen) closeInput();
    if (launch.input.empty()) fds[0].events = 0;
    while (fds[1].fd >= 0 || fds[2].fd >= 0) {
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        if (launch.signal && !result.signalSent && launch.signal->whenShown.empty() &&
            elapsed >= launch.signal->after) {
            result.signalSent = ::kill(child, launch.signal->number) == 0;
        }
        if (!killed && elapsed >= launch.giveUpAfter) killed = ::kill(child, SIGKILL) == 0;
        // Memory is read while the program runs: after its exec the mark is the program's alone.
        result.peakResidentKb = std::max(result.peakResidentKb, residentHighWaterKb(child));
        if (::poll(fds, 3, 10) <= 0) continue;
        if (fds[0].fd >= 0 && (fds[0].revents & POLLERR)) {
            closeInput();  // the program closed its standard input
        } else if (fds[0].fd >= 0 && (fds[0].revents & POLLOUT)) {
            const ssize_t n = ::write(in[1], launch.input.data() + sent, launch.input.size() - sent);
            if (n > 0) sent += static_cast<std::size_t>(n);
            if (n <= 0 || sent == launch.input.size()) {
                if (launch.inputStaysOpen) {
                    fds[0].events = 0;
                } else {
                    closeInput();
                }
            }
        }
        for (int k = 1; k <= 2; ++k) {
            if (fds[k].fd < 0 || !(fds[k].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[k].fd, buffer, sizeof buffer);
            if (n > 0) {
                (k == 1 ? result.output : result.errors).append(buffer, static_cast<std::size_t>(n));
            } else {
                ::close(fds[k].fd);
                fds[k].fd = -1;
            }
        }
        if (launch.signal && !result.signalSent && !launch.signal->whenShown.empty() &&
            result.output.find(launch.signal->whenShown) != std::string::npos) {
            result.signalSent = ::kill(child, launch.signal->number) == 0;
        }
    }
    if (fds[0].fd >= 0) ::close(in[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

// A test of the built program; skipped when the build did not say where it is.
class BuiltProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        program = builtProgram();
        if (program.empty()) GTEST_SKIP() << "ZEMAPP does not name the built program";
    }
    std::string program;
};

}  // namespace zem::test_support
