// Tells which way the program will show its colours in the terminal this runs in, by the
// program's own rule: the same questions in one write, the replies found by its key decoder
// and taken by its inquiry while answers are owed, and its choice from them and the environment. Prints one word
// (palette, linuxPalette, directColour, fixed256 or fixed16), then the number of palette
// entries that were reported.

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "terminal/input/input_decoder.h"
#include "terminal/inquiry/inquiry.h"
#include "terminal/inquiry/profile.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

const char* modeName(zem::ColourMode mode) {
    switch (mode) {
        case zem::ColourMode::palette:
            return "palette";
        case zem::ColourMode::linuxPalette:
            return "linuxPalette";
        case zem::ColourMode::directColour:
            return "directColour";
        case zem::ColourMode::fixed256:
            return "fixed256";
        case zem::ColourMode::fixed16:
            return "fixed16";
        case zem::ColourMode::none:
            return "none";
    }
    return "unknown";
}

}  // namespace

int main() {
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY);
    termios saved{};
    if (fd < 0 || ::tcgetattr(fd, &saved) != 0) {
        std::perror("colour_mode_probe: /dev/tty");
        return 1;
    }
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(fd, TCSANOW, &raw);

    const zem::TerminalEnvironment environment = zem::TerminalEnvironment::fromProcess();
    zem::TerminalInputDecoder decoder;
    zem::TerminalInquiry inquiry;
    zem::DecodedInput decoded;
    const auto start = Clock::now();
    const auto elapsed = [start] { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start); };
    const std::string questions =
        inquiry.ask({.capabilities = zem::answersQueries(environment), .encoding = true}, elapsed());
    if (::write(fd, questions.data(), questions.size()) != static_cast<ssize_t>(questions.size())) return 1;
    while (inquiry.owes(elapsed())) {
        pollfd input{fd, POLLIN, 0};
        const auto left = std::chrono::duration_cast<milliseconds>(*inquiry.owedUntil() - elapsed());
        if (::poll(&input, 1, static_cast<int>(std::max<long>(left.count(), 1))) <= 0) continue;
        std::uint8_t buffer[1024];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) break;
        decoder.awaitAnswers(inquiry.awaited());
        decoder.feed(std::span(buffer, static_cast<std::size_t>(got)),
                     std::chrono::duration_cast<milliseconds>(elapsed()), decoded);
        for (const zem::TerminalReply& reply : decoded.replies) inquiry.take(reply, elapsed());
        decoded.replies.clear();
    }
    ::tcsetattr(fd, TCSANOW, &saved);
    ::close(fd);

    const zem::TerminalProfile profile = zem::chooseProfile(environment, inquiry.answers());
    const auto reported = std::count_if(profile.reportedPalette.begin(), profile.reportedPalette.end(),
                                        [](const auto& entry) { return entry.has_value(); });
    std::printf("%s %ld\n", modeName(profile.colourMode), static_cast<long>(reported));
    return 0;
}
