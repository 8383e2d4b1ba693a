#pragma once
// Runs the built program on a new pseudo-terminal, as its controlling terminal and its three
// standard streams, the way a terminal emulator starts it: keys are typed once the program has
// written its first byte (it has taken the terminal in hand by then), and every byte it writes
// to the terminal is kept, with the line settings it leaves behind. Where a test asks, keys are
// typed ahead before the program starts, and the terminal answers the program's questions.

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/program_run.h"
#include "testbed/pseudo_terminal.h"
#include "testbed/terminal_io.h"

namespace zem::test_support {

struct TerminalRunResult {
    int exitStatus = -1;  // 128 + the signal when one ended it; -1 when its time ran out
    std::string written;  // every byte the terminal received, in order
    bool modesAsFound = false;
};

inline bool sameModes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag;
}

struct WindowSize {
    int columns = 80;
    int rows = 25;
};

struct TerminalLaunch {
    std::string program{};
    std::vector<std::string> arguments{};
    std::filesystem::path directory{};
    // Typed once the program has written its first byte (and answered the terminal's questions).
    std::string keys{};
    // Typed before the program starts, while the terminal is in its line settings as found and
    // nobody reads it: keys typed ahead while the program is being built or started.
    std::string typedBeforeStart{};
    // Changes the terminal's line settings as found, before anything is typed.
    std::function<void(termios&)> lineSettings{};
    // What the terminal says once the program has asked it (its output holds the device
    // attributes request); nothing when empty, as a terminal that answers nothing.
    std::string answer{};
    // Runs in the child just before the program starts; TERM says xterm.
    std::function<void()> childSetup{};
    WindowSize size{};
    std::chrono::seconds timeLimit{60};
};

inline constexpr std::string_view DeviceAttributesRequest = "\x1B[c";

// In the child: TERM says xterm, and nothing of the environment the tests run in (a COLORTERM,
// a NO_COLOR) changes how the program draws.
inline void describeTheTerminal() {
    ::setenv("TERM", "xterm-256color", 1);
    ::unsetenv("COLORTERM");
    ::unsetenv("NO_COLOR");
}

inline TerminalRunResult runOnTerminal(const TerminalLaunch& launch) {
    TerminalRunResult result;
    const std::optional<testbed::PseudoTerminal> terminal =
        testbed::PseudoTerminal::open(launch.size.columns, launch.size.rows);
    if (!terminal) return result;
    const int master = terminal->master();
    const int slave = terminal->slave();
    if (launch.lineSettings) {
        termios settings{};
        ::tcgetattr(slave, &settings);
        launch.lineSettings(settings);
        ::tcsetattr(slave, TCSANOW, &settings);
    }
    termios before{};
    ::tcgetattr(slave, &before);
    std::string echoed;
    if (!launch.typedBeforeStart.empty() &&
        ::write(master, launch.typedBeforeStart.data(), launch.typedBeforeStart.size()) ==
            static_cast<ssize_t>(launch.typedBeforeStart.size())) {
        // The echo shows that the line discipline has taken the keys in.
        testbed::readUntilQuiet(
            master, echoed, {.firstWait = std::chrono::milliseconds(2000), .quiet = std::chrono::milliseconds(100)});
    }
    const pid_t child = ::fork();
    if (child == 0) {
        if (!testbed::takeTheTerminal(slave) || ::chdir(launch.directory.c_str()) != 0) ::_exit(126);
        describeTheTerminal();
        if (launch.childSetup) launch.childSetup();
        std::vector<char*> argv{const_cast<char*>(launch.program.c_str())};
        for (const std::string& argument : launch.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(launch.program.c_str(), argv.data());
        ::_exit(127);
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    const auto readAvailable = [&] { testbed::readWhatIsWaiting(master, result.written); };
    const auto type = [master](const std::string& bytes) {
        return ::write(master, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    };
    const auto limit = std::chrono::steady_clock::now() + launch.timeLimit;
    bool answered = launch.answer.empty();
    bool typed = launch.keys.empty();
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
        if (!answered && result.written.find(DeviceAttributesRequest) != std::string::npos)
            answered = type(launch.answer);
        if (answered && !typed && !result.written.empty()) typed = type(launch.keys);
    }
    termios after{};
    result.modesAsFound = ::tcgetattr(slave, &after) == 0 && sameModes(before, after);
    return result;
}

// How the terminal behaves during a run.
struct TerminalPlan {
    std::vector<std::string> arguments{};
    // Typed once the program has written its first byte, as fast as the terminal takes them.
    std::string keys{};
    // Runs in the child just before the program starts.
    std::function<void()> childSetup{};
    // From the program's first byte on, the terminal reads nothing more (a stalled link).
    bool stopsReading = false;
    // A signal sent this long after the program's first byte.
    std::optional<std::pair<int, std::chrono::milliseconds>> signal{};
    std::chrono::seconds timeLimit{60};
};

struct TerminalSessionResult : TerminalRunResult {
    // From the signal to the program's end; none when no signal was sent or it did not end.
    std::optional<std::chrono::milliseconds> endedAfterSignal;
    long peakResidentKb = 0;  // the program's own high-water mark, as last seen after its first byte
};

// TERM says xterm.
inline TerminalSessionResult runOnTerminal(const std::string& program, const std::filesystem::path& directory,
                                           const TerminalPlan& plan) {
    using Clock = std::chrono::steady_clock;
    TerminalSessionResult result;
    const std::optional<testbed::PseudoTerminal> terminal = testbed::PseudoTerminal::open(80, 25);
    if (!terminal) return result;
    const int master = terminal->master();
    const int slave = terminal->slave();
    termios before{};
    ::tcgetattr(slave, &before);
    const pid_t child = ::fork();
    if (child == 0) {
        if (!testbed::takeTheTerminal(slave) || ::chdir(directory.c_str()) != 0) ::_exit(126);
        describeTheTerminal();
        if (plan.childSetup) plan.childSetup();
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& argument : plan.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    const auto readAvailable = [&] { testbed::readWhatIsWaiting(master, result.written); };
    const auto limit = Clock::now() + plan.timeLimit;
    std::optional<Clock::time_point> firstByte;
    std::optional<Clock::time_point> signalled;
    std::size_t typed = 0;
    int status = 0;
    for (;;) {
        if (::waitpid(child, &status, WNOHANG) == child) {
            if (signalled) {
                result.endedAfterSignal =
                    std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - *signalled);
            }
            if (!plan.stopsReading) readAvailable();
            result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (Clock::now() >= limit) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            break;
        }
        // Once it has written, the process is the program's own and no longer a copy of the test.
        if (firstByte) result.peakResidentKb = std::max(result.peakResidentKb, residentHighWaterKb(child));
        if (firstByte && plan.signal && !signalled && Clock::now() >= *firstByte + plan.signal->second) {
            ::kill(child, plan.signal->first);
            signalled = Clock::now();
        }
        const bool reading = !firstByte || !plan.stopsReading;
        const bool typing = firstByte && typed < plan.keys.size();
        pollfd fd{master, static_cast<short>((reading ? POLLIN : 0) | (typing ? POLLOUT : 0)), 0};
        if (::poll(&fd, 1, 10) <= 0) continue;
        if (reading && (fd.revents & POLLIN)) {
            readAvailable();
            if (!firstByte && !result.written.empty()) firstByte = Clock::now();
        }
        if (typing && (fd.revents & POLLOUT)) {
            const ssize_t n = ::write(master, plan.keys.data() + typed, plan.keys.size() - typed);
            if (n > 0) typed += static_cast<std::size_t>(n);
        }
    }
    termios after{};
    result.modesAsFound = ::tcgetattr(slave, &after) == 0 && sameModes(before, after);
    return result;
}

// childSetup runs in the child just before the program starts; TERM says xterm.
inline TerminalRunResult runOnTerminal(const std::string& program, const std::filesystem::path& directory,
                                       const std::string& keys, const std::function<void()>& childSetup = {},
                                       std::chrono::seconds timeLimit = std::chrono::seconds(60)) {
    return runOnTerminal(TerminalLaunch{
        .program = program, .directory = directory, .keys = keys, .childSetup = childSetup, .timeLimit = timeLimit});
}

}  // namespace zem::test_support
