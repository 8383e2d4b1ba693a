#include "host/pending_output.h"

#include <unistd.h>

#include <cerrno>

namespace zem {

PendingOutput::Progress PendingOutput::writeOnce() {
    if (bytes_.empty()) return Progress::wrote;
    const ssize_t written = ::write(fd_, bytes_.data(), bytes_.size());
    if (written > 0) {
        bytes_.erase(bytes_.begin(), bytes_.begin() + written);
        return Progress::wrote;
    }
    if (written < 0 && errno == EINTR) return Progress::interrupted;
    if (written < 0 && errno == EAGAIN) return Progress::wouldBlock;
    return Progress::failed;
}

}  // namespace zem
