/*
 * Makes a pseudo-terminal pair with its window size set and hands both descriptors to one object,
 * which closes them when it goes. A failure part way closes what was already opened. The child's
 * half, takeTheTerminal, works on the bare descriptor.
 */
#include "testbed/pseudo_terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace zem::testbed {
namespace {

// close() may overwrite errno, which has to reach the caller as the failed step left it.
void closeKeepingErrno(int fd) {
    const int error = errno;
    if (fd >= 0) ::close(fd);
    errno = error;
}

}  // namespace

std::optional<PseudoTerminal> PseudoTerminal::open(int columns, int rows) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0) return std::nullopt;
    char name[128];
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::ptsname_r(master, name, sizeof name) != 0) {
        closeKeepingErrno(master);
        return std::nullopt;
    }
    const int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    // A failed open skips the ioctl, so errno still tells of the open.
    if (slave < 0 || ::ioctl(master, TIOCSWINSZ, &size) != 0) {
        closeKeepingErrno(slave);
        closeKeepingErrno(master);
        return std::nullopt;
    }
    return PseudoTerminal(master, slave, name);
}

PseudoTerminal::PseudoTerminal(PseudoTerminal&& other) noexcept
    : master_(std::exchange(other.master_, -1)),
      slave_(std::exchange(other.slave_, -1)),
      slaveName_(std::move(other.slaveName_)) {}

// The descriptors held until now pass to `other`, whose destructor closes them.
PseudoTerminal& PseudoTerminal::operator=(PseudoTerminal&& other) noexcept {
    std::swap(master_, other.master_);
    std::swap(slave_, other.slave_);
    std::swap(slaveName_, other.slaveName_);
    return *this;
}

PseudoTerminal::~PseudoTerminal() {
    closeSlave();
    if (master_ >= 0) ::close(master_);
}

void PseudoTerminal::closeSlave() {
    if (slave_ >= 0) ::close(slave_);
    slave_ = -1;
}

// setsid comes first because only a session leader without a controlling terminal can take one.
// The copies dup2 makes lack the slave's close-on-exec flag, so they stay open in the program.
bool takeTheTerminal(int slave) {
    ::setsid();
    if (::ioctl(slave, TIOCSCTTY, 0) != 0) return false;
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::dup2(slave, fd) < 0) return false;
    }
    return true;
}

}  // namespace zem::testbed
