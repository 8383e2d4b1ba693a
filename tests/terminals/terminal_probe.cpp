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
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

using Clock = std::chrono::steady_clock;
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

// Reads until `done` says so, `quiet` passes with nothing new, or `limit` is reached.
template <typename Done>
std::string readAnswers(int fd, milliseconds quiet, milliseconds limit, Done done) {
    std::string bytes;
    const auto end = Clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::duration_cast<milliseconds>(end - Clock::now());
        if (left.count() <= 0) break;
        pollfd input{fd, POLLIN, 0};
        const int wait = static_cast<int>(std::min(left, quiet).count());
        if (::poll(&input, 1, wait) <= 0) break;
        char buffer[4096];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
        if (done(bytes)) break;
    }
    return bytes;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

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
            if (!writeAll(fd, stateQueries())) return 1;
            bytes = readAnswers(fd, AnswerLimit, AnswerLimit, hasDeviceAttributes);
        } else {
            bytes = readAnswers(fd, UnreadQuiet, UnreadLimit, [](const std::string&) { return false; });
        }
    }
    ::close(fd);
    if (!saveFile(argv[2], bytes)) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}
