#pragma once
// A pseudo-terminal for running the built program as on a real terminal. The test holds the far
// side open too, so that the terminal, its settings and what is left unread on it outlast the
// program.

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace zem::test_support {

struct PseudoTerminal {
    int master = -1;
    int slave = -1;
};

// Both sides, the window `columns` x `rows`; both -1 when the system has none to give.
inline PseudoTerminal openPseudoTerminal(int columns, int rows) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        if (master >= 0) ::close(master);
        return {};
    }
    const char* slaveName = ::ptsname(master);
    const int slave = slaveName ? ::open(slaveName, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
    if (slave < 0) {
        ::close(master);
        return {};
    }
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ::ioctl(master, TIOCSWINSZ, &size);
    return {master, slave};
}

// In a child about to run the program: a session of its own with the terminal as its controlling
// terminal and its three standard streams, in `directory`. A child that cannot have them ends.
inline void takeTheTerminal(int slave, const std::filesystem::path& directory) {
    ::setsid();
    if (::ioctl(slave, TIOCSCTTY, 0) != 0) ::_exit(126);
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(slave, fd);
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
}

// Appends what the far side has written and is waiting on `master` (made non-blocking).
inline void readWhatIsWaiting(int master, std::string& into) {
    char buffer[4096];
    for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) into.append(buffer, static_cast<std::size_t>(n));
}

}  // namespace zem::test_support
