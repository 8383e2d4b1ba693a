#include "host/terminal_modes.h"

#include <unistd.h>

namespace zem {

TerminalModes::TerminalModes(int fd) : fd_(fd) { saved_ = ::tcgetattr(fd_, &found_) == 0; }

void TerminalModes::enterRaw() {
    if (!saved_) return;
    termios raw = found_;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // TCSANOW, not TCSAFLUSH: keys typed before the start are the applicant's type-ahead.
    raw_ = ::tcsetattr(fd_, TCSANOW, &raw) == 0;
}

void TerminalModes::restore() {
    if (!raw_) return;
    ::tcsetattr(fd_, TCSANOW, &found_);
    raw_ = false;
}

}  // namespace zem
