#include "console/verbatim_output.h"

#include <climits>

namespace zem {

void VerbatimOutput::deliver(std::span<const std::uint8_t> bytes) {
    if (!readerGone_) pending_.append(bytes);
}

void VerbatimOutput::writeReady() {
    // The descriptor is the shell's, so it blocks; a pipe that polls writable takes PIPE_BUF
    // bytes without blocking, so a reader that stops reading cannot hold a write, only a wait.
    if (pending_.writeOnce(PIPE_BUF) != PendingOutput::Progress::failed) return;
    readerGone_ = true;
    pending_.drop();
}

}  // namespace zem
