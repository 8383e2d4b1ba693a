#pragma once
// Standard output's bytes as the text stream delivers them, for a run whose standard output is
// not a terminal: they go out at the run's next wait or key read, once the clock has come to
// it, as the descriptor takes them; a wait ends only once they are out. A reader that went away
// does not stop the run: the file is what matters.

#include "console/output_sink.h"
#include "host/pending_output.h"

namespace zem {

class VerbatimOutput final : public OutputSink {
public:
    explicit VerbatimOutput(int fd) : pending_(fd) {}

    void deliver(std::span<const std::uint8_t> bytes) override;
    OutputWaits waits() const override { return {.descriptor = pending_.empty() ? -1 : pending_.descriptor()}; }
    void writeReady() override;

private:
    PendingOutput pending_;
    bool readerGone_ = false;
};

}  // namespace zem
