// Runs inside the terminal under test, before and after the program, and keeps what the
// terminal says as raw bytes for tier_check to read:
//   terminal_probe state FILE    asks for the 16 palette entries (OSC 4, one query each, since
//                                some terminals answer only the first index of a list), the
//                                cursor's style (DECRQSS " q") and whether it shows (DECRQM 25),
//                                then the device attributes, which every terminal answers last
//   terminal_probe unread FILE   takes every byte that is waiting on the terminal, so that
//                                what a run left for the shell is seen, not typed into it
// The line settings are put back exactly, and without a flush: a flush would throw away the
// very input that `unread` is there to find.

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

#include "testbed/terminal_io.h"

namespace {

using std::chrono::milliseconds;

// A terminal answers its queries within a few milliseconds; one that is slow to start is
// given a second, and a terminal that never answers DA1 ends the wait at that.
constexpr milliseconds AnswerLimit{2000};
// Bytes still arriving after a run (a late reply, keys) come in bursts; this long a silence
// ends them.
constexpr milliseconds UnreadQuiet{400};
constexpr milliseconds UnreadLimit{3000};

std::string stateQueries() {
    std::string queries;
    for (int index = 0; index < 16; ++index) queries += "\x1B]4;" + std::to_string(index) + ";?\x1B\\";
    queries += "\x1BP$q q\x1B\\";  // DECRQSS: the cursor style (DECSCUSR)
    queries += "\x1B[?25$p";       // DECRQM: the cursor's visibility (DECTCEM)
    queries += "\x1B[c";           // DA1
    return queries;
}

// The device attributes reply, ESC [ ? ... c, somewhere in what has come so far.
bool hasDeviceAttributes(std::string_view bytes) {
    for (std::size_t at = bytes.find("\x1B[?"); at != std::string_view::npos; at = bytes.find("\x1B[?", at + 1)) {
        std::size_t end = at + 3;
        while (end < bytes.size() && ((bytes[end] >= '0' && bytes[end] <= '9') || bytes[end] == ';')) ++end;
        if (end < bytes.size() && bytes[end] == 'c') return true;
    }
    return false;
}

class RawTerminal {
public:
    explicit RawTerminal(int fd) : fd_(fd), ok_(::tcgetattr(fd, &saved_) == 0) {
        if (!ok_) return;
        termios raw = saved_;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
        raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
        raw.c_cc[VMIN] = 0;
        raw.c_cc[VTIME] = 0;
        ok_ = ::tcsetattr(fd, TCSANOW, &raw) == 0;
    }
    ~RawTerminal() {
        if (ok_) ::tcsetattr(fd_, TCSANOW, &saved_);
    }
    RawTerminal(const RawTerminal&) = delete;
    RawTerminal& operator=(const RawTerminal&) = delete;
    bool ok() const { return ok_; }

private:
    int fd_;
    termios saved_{};
    bool ok_;
};

bool saveFile(const char* path, const std::string& bytes) {
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view what = argc == 3 ? argv[1] : "";
    if (what != "state" && what != "unread") {
        std::fprintf(stderr, "usage: terminal_probe state|unread FILE\n");
        return 2;
    }
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY);
    if (fd < 0) {
        std::perror("terminal_probe: /dev/tty");
        return 1;
    }
    std::string bytes;
    {
        RawTerminal raw(fd);
        if (!raw.ok()) {
            std::perror("terminal_probe: raw mode");
            return 1;
        }
        if (what == "state") {
            if (!zem::testbed::writeAll(fd, stateQueries())) return 1;
            zem::testbed::readUntilQuiet(
                fd, bytes, {.firstWait = AnswerLimit, .quiet = AnswerLimit, .limit = AnswerLimit}, hasDeviceAttributes);
        } else {
            zem::testbed::readUntilQuiet(fd, bytes,
                                         {.firstWait = UnreadQuiet, .quiet = UnreadQuiet, .limit = UnreadLimit});
        }
    }
    ::close(fd);
    if (!saveFile(argv[2], bytes)) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}
