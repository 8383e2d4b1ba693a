#include "host/terminal_modes.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace zem {
namespace {

// The line discipline holds at most this much; a canonical read gives one line at most.
constexpr std::size_t LineBufferSize = 4096;

bool readableNow(int fd) {
    pollfd waiting{fd, POLLIN, 0};
    // A terminal that hung up reads as an end of file for ever: nothing was typed there.
    return ::poll(&waiting, 1, 0) == 1 && (waiting.revents & POLLIN) != 0 &&
           (waiting.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
}

}  // namespace

TerminalModes::TerminalModes(int fd) : fd_(fd) { saved_ = ::tcgetattr(fd_, &found_) == 0; }

std::string TerminalModes::enterRaw() {
    if (!saved_) return {};
    std::string waiting = takeCompleteLines();
    termios raw = found_;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    // The terminal's own interrupt, quit and suspend keys (stty's intr, quit, susp) do what they
    // do for every program: the line discipline sends the signal, which the run takes in hand as
    // any other. What the terminal was sent is not flushed then, so no frame is cut in two.
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    raw.c_lflag |= NOFLSH;
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // TCSANOW, not TCSAFLUSH: keys typed before the start are the applicant's type-ahead.
    raw_ = ::tcsetattr(fd_, TCSANOW, &raw) == 0;
    if (raw_) waiting += takeWaitingBytes();
    if (enterBecameLineFeed()) std::replace(waiting.begin(), waiting.end(), '\n', '\r');
    return waiting;
}

void TerminalModes::restore() {
    if (!raw_) return;
    ::tcsetattr(fd_, TCSANOW, &found_);
    raw_ = false;
}

std::string TerminalModes::takeCompleteLines() const {
    std::string lines;
    if ((found_.c_lflag & ICANON) == 0) return lines;
    char line[LineBufferSize];
    // Each read takes one line or one end of file, so the buffer's size bounds the reads.
    for (std::size_t reads = 0; reads < LineBufferSize && readableNow(fd_); ++reads) {
        const ssize_t got = ::read(fd_, line, sizeof line);
        if (got < 0) {
            if (errno == EINTR) continue;
            break;
        }
        lines.append(line, static_cast<std::size_t>(got));
        // A line that ends in no line end was ended by the end-of-file key, which leaves no byte.
        if (got == 0 || !endsLine(static_cast<unsigned char>(line[got - 1]))) lines.push_back(found_.c_cc[VEOF]);
    }
    return lines;
}

std::string TerminalModes::takeWaitingBytes() const {
    std::string bytes;
    int waiting = 0;
    if (::ioctl(fd_, FIONREAD, &waiting) != 0) return bytes;
    char chunk[LineBufferSize];
    while (bytes.size() < static_cast<std::size_t>(waiting) && readableNow(fd_)) {
        const std::size_t wanted = std::min(sizeof chunk, static_cast<std::size_t>(waiting) - bytes.size());
        const ssize_t got = ::read(fd_, chunk, wanted);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    return bytes;
}

bool TerminalModes::endsLine(unsigned char byte) const {
    const auto isKey = [byte](cc_t key) { return key != _POSIX_VDISABLE && byte == key; };
    return byte == '\n' || isKey(found_.c_cc[VEOL]) || ((found_.c_lflag & IEXTEN) != 0 && isKey(found_.c_cc[VEOL2]));
}

bool TerminalModes::enterBecameLineFeed() const {
    return (found_.c_iflag & ICRNL) != 0 && (found_.c_iflag & (INLCR | IGNCR)) == 0;
}

}  // namespace zem
