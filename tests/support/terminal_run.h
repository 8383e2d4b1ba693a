#pragma once
// Runs the built program on a new pseudo-terminal, as its controlling terminal and its three
// standard streams, the way a terminal emulator starts it: keys are typed once the program has
// written its first byte (it has taken the terminal in hand by then), and every byte it writes
// to the terminal is kept, with the line settings it leaves behind.

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace zem::test_support {

struct TerminalRunResult {
    int exitStatus = -1;  // 128 + the signal when one ended it; -1 when its time ran out
    std::string written;  // every byte the terminal received, in order
    bool modesAsFound = false;
};

inline bool sameModes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag;
}

// childSetup runs in the child just before the program starts; TERM says xterm.
inline TerminalRunResult runOnTerminal(const std::string& program, const std::filesystem::path& directory,
                                       const std::string& keys, const std::function<void()>& childSetup = {},
                                       std::chrono::seconds timeLimit = std::chrono::seconds(60)) {
    TerminalRunResult result;
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return result;
    const char* slaveName = ::ptsname(master);
    // The test holds the far side open too, so that the terminal and its settings outlast the program.
    const int slave = slaveName ? ::open(slaveName, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
    if (slave < 0) {
        ::close(master);
        return result;
    }
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    ::ioctl(master, TIOCSWINSZ, &size);
    termios before{};
    ::tcgetattr(slave, &before);
    const pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        if (::ioctl(slave, TIOCSCTTY, 0) != 0) ::_exit(126);
        for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(slave, fd);
        if (::chdir(directory.c_str()) != 0) ::_exit(126);
        ::setenv("TERM", "xterm-256color", 1);
        ::unsetenv("COLORTERM");
        if (childSetup) childSetup();
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    const auto readAvailable = [&] {
        char buffer[4096];
        for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) {
            result.written.append(buffer, static_cast<std::size_t>(n));
        }
    };
    const auto limit = std::chrono::steady_clock::now() + timeLimit;
    bool typed = keys.empty();
    int status = 0;
    for (;;) {
        if (::waitpid(child, &status, WNOHANG) == child) {
            readAvailable();
            result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (std::chrono::steady_clock::now() >= limit) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            readAvailable();
            break;
        }
        pollfd fd{master, POLLIN, 0};
        if (::poll(&fd, 1, 50) <= 0) continue;
        readAvailable();
        if (!typed && !result.written.empty()) {
            typed = ::write(master, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
        }
    }
    termios after{};
    result.modesAsFound = ::tcgetattr(slave, &after) == 0 && sameModes(before, after);
    ::close(slave);
    ::close(master);
    return result;
}

}  // namespace zem::test_support
