#pragma once
// The terminal's line settings: kept as found, put into raw mode for the run (no echo, no
// line editing, no signals from keys, no output processing), and put back.

#include <termios.h>

namespace zem {

class TerminalModes {
public:
    // Keeps the settings of fd when it is a terminal; every call is a no-op otherwise.
    explicit TerminalModes(int fd);
    ~TerminalModes() { restore(); }
    TerminalModes(const TerminalModes&) = delete;
    TerminalModes& operator=(const TerminalModes&) = delete;

    void enterRaw();
    void restore();

private:
    int fd_;
    bool saved_ = false;
    bool raw_ = false;
    termios found_{};
};

}  // namespace zem
