#pragma once
// How frames reach the terminal: through a descriptor of the program's own that never blocks
// (host/terminal_writer.h), one write a turn of the wait loop, as far as the terminal takes it.
// While the terminal has not taken what it was sent it is behind, and the screen makes no
// other frame for it; once it has, the next frame brings it to the latest state. No backlog
// grows, and no frame is cut in the middle of a sequence or a character: a frame given up is
// cut where the terminal stands between two (sequence_boundary.h), and where what was pending
// had to be dropped at once, the next bytes first cancel whatever sequence the terminal was
// left in.

#include <cstdint>
#include <string_view>

#include "host/pending_output.h"
#include "host/signal_inbox.h"
#include "host/terminal_writer.h"
#include "terminal/output/sequence_boundary.h"

namespace zem {

class FrameSender {
public:
    enum class Written : std::uint8_t {
        asFarAsTaken,    // what is left, if anything, waits for the terminal
        droppedToEnd,    // a signal that ends the run broke in: nothing is left for the terminal
        terminalFailed,  // the terminal is gone
    };

    // The inbox tells a write that a signal broke into whether the run is ending.
    FrameSender(int outputFd, const SignalInbox& signals)
        : signals_(signals), writer_(outputFd), pending_(writer_.descriptor()) {}

    void send(std::string_view bytes);
    // One write of what is pending, as far as the terminal takes it.
    Written writePending();
    // What was pending dropped: true where there was something. Where that leaves the terminal
    // inside a sequence, one CAN is offered to it at once, and sent first with the next bytes
    // where it does not take it.
    bool dropCutShort();
    // How many bytes are still to be written.
    std::size_t pendingBytes() const { return pending_.size(); }
    // The terminal is gone: what was pending goes nowhere.
    void discard();

    bool behind() const { return behind_; }
    // -1 while nothing is pending.
    int descriptor() const { return pending_.empty() ? -1 : pending_.descriptor(); }
    // Where the terminal could not be opened anew, writes block and hold the waits as they must.
    bool writesNeverBlock() const { return writer_.writesNeverBlock(); }

private:
    const SignalInbox& signals_;
    TerminalWriter writer_;
    PendingOutput pending_;
    SequenceBoundary written_;  // where what was written left the terminal
    // A write left bytes that the terminal did not take.
    bool behind_ = false;
    bool cutShort_ = false;
};

}  // namespace zem
