#include "console/verbatim_output.h"

namespace zem {

void VerbatimOutput::deliver(std::span<const std::uint8_t> bytes) {
    if (!readerGone_) pending_.append(bytes);
}

void VerbatimOutput::writeReady() {
    if (pending_.writeOnce() != PendingOutput::Progress::failed) return;
    readerGone_ = true;
    pending_.drop();
}

}  // namespace zem
