#pragma once
// Runs the built program as a user would from a shell: in a directory, with bytes on standard
// input, capturing standard output, standard error and the exit status.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace zem::test_support {

struct ProgramResult {
    int exitStatus = -1;
    std::string standardOutput;
    std::string standardError;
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

// childSetup runs in the child just before the program starts (limits, a user to run as);
// arguments follow the program's name.
inline ProgramResult runProgram(const std::string& program, const std::filesystem::path& directory,
                                const std::string& input, const std::function<void()>& childSetup = {},
                                const std::vector<std::string>& arguments = {}) {
    std::vector<const char*> argv{program.c_str()};
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    // The program may end without reading all of its input; that must not end the test.
    std::signal(SIGPIPE, SIG_IGN);
    int in[2], out[2], err[2], started[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0 || ::pipe2(started, O_CLOEXEC) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(started[0]);
        std::signal(SIGPIPE, SIG_DFL);
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        for (const int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
        if (::chdir(directory.c_str()) != 0) ::_exit(126);
        if (childSetup) childSetup();
        ::execv(program.c_str(), const_cast<char* const*>(argv.data()));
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
    std::size_t sent = 0;
    ProgramResult result;
    pollfd fds[3] = {{in[1], POLLOUT, 0}, {out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    if (input.empty()) {
        ::close(in[1]);
        fds[0].fd = -1;
    }
    while (fds[1].fd >= 0 || fds[2].fd >= 0) {
        // Memory is read while the program runs: after its exec the mark is the program's alone.
        result.peakResidentKb = std::max(result.peakResidentKb, residentHighWaterKb(child));
        if (::poll(fds, 3, 50) <= 0) continue;
        if (fds[0].fd >= 0 && (fds[0].revents & (POLLOUT | POLLERR))) {
            const ssize_t n = ::write(in[1], input.data() + sent, input.size() - sent);
            if (n > 0) sent += static_cast<std::size_t>(n);
            if (n <= 0 || sent == input.size()) {
                ::close(in[1]);
                fds[0].fd = -1;
            }
        }
        for (int k = 1; k <= 2; ++k) {
            if (fds[k].fd < 0 || !(fds[k].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[k].fd, buffer, sizeof buffer);
            if (n > 0) {
                (k == 1 ? result.standardOutput : result.standardError).append(buffer, static_cast<std::size_t>(n));
            } else {
                ::close(fds[k].fd);
                fds[k].fd = -1;
            }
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
