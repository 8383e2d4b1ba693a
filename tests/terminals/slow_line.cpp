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
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// As much as a UART's FIFO holds: the line never carries more at once.
constexpr double LargestBurst = 16;

bool writeAll(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// The command's side: a pseudo-terminal of the same size as this one, as its controlling terminal.
pid_t startOnPseudoTerminal(char** command, int& master) {
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return -1;
    const char* slaveName = ::ptsname(master);
    if (slaveName == nullptr) return -1;
    const std::string slavePath = slaveName;
    winsize size{};
    if (::ioctl(STDIN_FILENO, TIOCGWINSZ, &size) == 0) ::ioctl(master, TIOCSWINSZ, &size);
    const pid_t child = ::fork();
    if (child != 0) return child;
    ::setsid();
    const int slave = ::open(slavePath.c_str(), O_RDWR);
    if (slave < 0) ::_exit(126);
    ::ioctl(slave, TIOCSCTTY, 0);
    ::dup2(slave, STDIN_FILENO);
    ::dup2(slave, STDOUT_FILENO);
    ::dup2(slave, STDERR_FILENO);
    if (slave > STDERR_FILENO) ::close(slave);
    ::close(master);
    ::execvp(command[0], command);
    std::perror(command[0]);
    ::_exit(127);
}

}  // namespace

int main(int argc, char** argv) {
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
    int master = -1;
    const pid_t child = startOnPseudoTerminal(argv + 2, master);
    if (child < 0) {
        std::perror("slow_line: no pseudo-terminal");
        return 1;
    }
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
                writeAll(master, keys, static_cast<std::size_t>(got));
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
                if (record >= 0) writeAll(record, output, static_cast<std::size_t>(got));
                if (!writeAll(STDOUT_FILENO, output, static_cast<std::size_t>(got))) break;
            }
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (onATerminal) ::tcsetattr(STDIN_FILENO, TCSADRAIN, &before);
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
