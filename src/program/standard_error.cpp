#include "program/standard_error.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "host/terminal_writer.h"

namespace zem {

void writeStandardError(std::string_view text) { writeMessageTo(STDERR_FILENO, text); }

void writeMessageTo(int to, std::string_view text) {
    // Opened anew, non-blocking, where the descriptor is a terminal; as it is otherwise, where a
    // message of a few dozen bytes goes out whole once the descriptor takes anything.
    const TerminalWriter writer(to);
    const int fd = writer.descriptor();
    const auto giveUpAt = std::chrono::steady_clock::now() + MessageTimeout;
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written > 0) {
            text.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        if (written < 0 && errno != EAGAIN && errno != EINTR) return;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(giveUpAt - std::chrono::steady_clock::now());
        if (left.count() <= 0) return;
        pollfd ready{fd, POLLOUT, 0};
        ::poll(&ready, 1, static_cast<int>(left.count()));
    }
}

}  // namespace zem
