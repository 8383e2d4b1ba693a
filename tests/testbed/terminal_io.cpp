/*
 * Moves bytes over raw descriptors, with poll to wait for a slow far side. The timed read takes
 * turns between poll and read and cuts each wait to what is left of the whole limit. The write
 * carries on after a partial write and waits while the descriptor is full. Both reads append, so
 * what the caller's string already held stays.
 */
#include "testbed/terminal_io.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace zem::testbed {
namespace {

constexpr int FullWaitMs = 100;

}  // namespace

void readWhatIsWaiting(int fd, std::string& into) {
    char buffer[4096];
    // End of input and errors end the loop just as an empty non-blocking descriptor does, and the
    // caller is not told which it was.
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) into.append(buffer, static_cast<std::size_t>(n));
}

void readUntilQuiet(int fd, std::string& into, const QuietRead& read,
                    const std::function<bool(std::string_view)>& enough) {
    using Clock = std::chrono::steady_clock;
    using std::chrono::milliseconds;
    const Clock::time_point start = Clock::now();
    for (milliseconds wait = read.firstWait;; wait = read.quiet) {
        const auto left = read.limit - std::chrono::duration_cast<milliseconds>(Clock::now() - start);
        if (left.count() <= 0) return;
        pollfd input{fd, POLLIN, 0};
        if (::poll(&input, 1, static_cast<int>(std::min(left, wait).count())) <= 0) return;
        char buffer[4096];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) return;
        into.append(buffer, static_cast<std::size_t>(got));
        // The test sees the whole string, with whatever it held before the call.
        if (enough && enough(into)) return;
    }
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (written < 0 && errno == EAGAIN) {
            pollfd writable{fd, POLLOUT, 0};
            ::poll(&writable, 1, FullWaitMs);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace zem::testbed
