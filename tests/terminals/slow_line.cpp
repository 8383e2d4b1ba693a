// Runs a command on a pseudo-terminal of its own and carries what it writes on to this terminal
// at a line's rate, as a serial line or a slow link does: the real-terminal tier's slow line.
// Keys and answers go the other way at once. The command's pseudo-terminal fills while the line
// is behind, so its writes back up as they would over the link.
//   slow_line [--record FILE] BYTES_PER_SECOND COMMAND [ARGUMENT...]
// --record keeps a copy of what the line carried to the terminal. Exits with the command's
// status; this terminal's line settings are put back as they were.

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "testbed/pseudo_terminal.h"
#include "testbed/terminal_io.h"

namespace zem {
namespace {

using Clock = std::chrono::steady_clock;

// As much as a UART's FIFO holds: the line never carries more at once.
constexpr double LargestBurst = 16;

// The command on a pseudo-terminal of the same size as this one, its controlling terminal;
// none when there is none to give.
std::optional<testbed::PseudoTerminal> startOnPseudoTerminal(char** command, pid_t& child) {
    winsize size{};
    if (::ioctl(STDIN_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
        size.ws_col = 80;
        size.ws_row = 25;
    }
    std::optional<testbed::PseudoTerminal> pty = testbed::PseudoTerminal::open(size.ws_col, size.ws_row);
    if (!pty) return std::nullopt;
    child = ::fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        if (!testbed::takeTheTerminal(pty->slave())) ::_exit(126);
        ::execvp(command[0], command);
        std::perror(command[0]);
        ::_exit(127);
    }
    // Only the command holds its side now: its end shows here as the end of what it wrote.
    pty->closeSlave();
    return pty;
}

}  // namespace
}  // namespace zem

int main(int argc, char** argv) {
    using namespace zem;
    int record = -1;
    if (argc > 2 && std::string(argv[1]) == "--record") {
        record = ::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (record < 0) {
            std::perror(argv[2]);
            return 1;
        }
        argc -= 2;
        argv += 2;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: slow_line [--record FILE] BYTES_PER_SECOND COMMAND [ARGUMENT...]\n");
        return 2;
    }
    const double bytesPerSecond = std::strtod(argv[1], nullptr);
    if (!(bytesPerSecond > 0)) {
        std::fprintf(stderr, "slow_line: the rate must be a number of bytes a second above 0\n");
        return 2;
    }
    termios before{};
    const bool onATerminal = ::tcgetattr(STDIN_FILENO, &before) == 0;
    pid_t child = -1;
    const std::optional<testbed::PseudoTerminal> pty = startOnPseudoTerminal(argv + 2, child);
    if (!pty) {
        std::perror("slow_line: no pseudo-terminal");
        return 1;
    }
    const int master = pty->master();
    // Everything this terminal sends goes on as it is: the command's own terminal is the one
    // that cooks it.
    if (onATerminal) {
        termios raw = before;
        ::cfmakeraw(&raw);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    std::signal(SIGPIPE, SIG_IGN);

    double credit = 0;
    Clock::time_point last = Clock::now();
    bool keysOpen = true;
    for (;;) {
        const Clock::time_point now = Clock::now();
        credit = std::min(LargestBurst, credit + std::chrono::duration<double>(now - last).count() * bytesPerSecond);
        last = now;
        const bool lineFree = credit >= 1;
        pollfd fds[2] = {{master, static_cast<short>(lineFree ? POLLIN : 0), 0},
                         {STDIN_FILENO, static_cast<short>(keysOpen ? POLLIN : 0), 0}};
        // While the line is busy, wake when it can carry the next byte.
        const int timeout = lineFree ? -1 : std::max(1, static_cast<int>((1 - credit) * 1000 / bytesPerSecond));
        if (::poll(fds, 2, timeout) < 0 && errno != EINTR) break;
        if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            char keys[256];
            const ssize_t got = ::read(STDIN_FILENO, keys, sizeof keys);
            if (got > 0) {
                testbed::writeAll(master, {keys, static_cast<std::size_t>(got)});
            } else {
                keysOpen = false;
            }
        }
        // A hang-up shows while the line is busy too: what is left is read once it is free.
        if (lineFree && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            char output[64];
            const auto allowed = std::min(sizeof output, static_cast<std::size_t>(credit));
            const ssize_t got = ::read(master, output, allowed);
            // The command and all it wrote are gone (EIO once its side is closed and read).
            if (got <= 0 && !(got < 0 && errno == EINTR)) break;
            if (got > 0) {
                credit -= static_cast<double>(got);
                const std::string_view carried(output, static_cast<std::size_t>(got));
                if (record >= 0) testbed::writeAll(record, carried);
                if (!testbed::writeAll(STDOUT_FILENO, carried)) break;
            }
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (onATerminal) ::tcsetattr(STDIN_FILENO, TCSADRAIN, &before);
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
