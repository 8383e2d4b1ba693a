#pragma once
// The console when standard output is not a terminal: key bytes are read from standard input
// exactly as readKey returns them (Enter for every read once it ends), standard output's bytes
// go out as the stream delivers them, and waits take real time.
//
// Signals are taken in hand as on a terminal: the inbox notes them, and at the next wait, key
// read or write the run is ended (RunInterrupted) or stopped, never in the middle of a step.

#include <cstdint>
#include <span>
#include <vector>

#include "console/machine_console.h"
#include "host/deadline_clock.h"
#include "host/signal_inbox.h"

namespace zem {

class PipeConsole final : public MachineConsole {
public:
    // Without an inbox, signals keep their usual effect.
    PipeConsole(int inputFd, int outputFd, SignalInbox* signals = nullptr)
        : inputFd_(inputFd), outputFd_(outputFd), signals_(signals) {}
    ~PipeConsole() override;

    void flushOutput();

protected:
    void awaitKey() override;
    void wait(int milliseconds) override;
    void delivered(std::span<const std::uint8_t> bytes) override;

private:
    // Blocks until fd is ready for the events or a signal is noted.
    void awaitDescriptor(int fd, short events);
    void takeSignals();

    int inputFd_;
    int outputFd_;
    SignalInbox* signals_;
    bool inputEnded_ = false;
    bool outputBroken_ = false;
    std::vector<std::uint8_t> pending_;
    DeadlineClock clock_;
};

}  // namespace zem
