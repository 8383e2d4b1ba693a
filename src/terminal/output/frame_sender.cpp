#include "terminal/output/frame_sender.h"

namespace zem {
namespace {

// CAN: ends whatever sequence the terminal is in the middle of, and does nothing otherwise.
constexpr char CancelSequence = '\x18';

}  // namespace

void FrameSender::send(std::string_view bytes) {
    if (cutShort_) {
        pending_.append(std::string_view(&CancelSequence, 1));
        cutShort_ = false;
    }
    pending_.append(bytes);
}

FrameSender::Written FrameSender::writePending() {
    if (pending_.empty()) return Written::asFarAsTaken;
    Written written = Written::asFarAsTaken;
    // One write a turn of the loop: on the shared descriptor, where a write may block, a second
    // one after a signal broke into the first would block again.
    switch (pending_.writeOnce()) {
        case PendingOutput::Progress::wrote:
            written_.wrote(pending_.lastTaken());
            break;
        case PendingOutput::Progress::wouldBlock:
            break;
        case PendingOutput::Progress::interrupted:
            // A terminal that does not read must not hold up the end of the run.
            if (SignalInbox::endingSignalIn(signals_.peek())) {
                pending_.drop();
                cutShort_ = true;
                written = Written::droppedToEnd;
            }
            break;
        case PendingOutput::Progress::failed:
            discard();
            return Written::terminalFailed;
    }
    behind_ = !pending_.empty();
    return written;
}

bool FrameSender::dropCutShort() {
    if (pending_.empty()) return false;
    pending_.drop();
    behind_ = false;
    if (written_.atBoundary()) return true;
    pending_.append(std::string_view(&CancelSequence, 1));
    const bool cancelled = pending_.writeOnce() == PendingOutput::Progress::wrote && pending_.empty();
    if (cancelled) written_.wrote(pending_.lastTaken());
    pending_.drop();
    cutShort_ = !cancelled;
    return true;
}

void FrameSender::discard() {
    pending_.drop();
    behind_ = false;
}

}  // namespace zem
