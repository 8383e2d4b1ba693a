#pragma once
// The terminal's line settings: kept as found, put into raw mode for the run (no echo, no
// line editing, no output processing; the interrupt, quit and suspend keys still signal), and
// put back.
//
// Keys typed before the switch (while the program was being built or started) were taken in
// by the line discipline under the settings as found. The switch hands them on as the keys
// that were pressed, as far as those settings let that be known: an Enter that ICRNL turned
// into LF is Enter again, and an end of file (Ctrl+D), which in canonical mode ends a line
// without leaving a byte, is the byte of its key. What the line discipline acted on is gone
// for good: an erased character and the erase itself, a killed line, a signal key, a flow
// control key.

#include <termios.h>

#include <string>

namespace zem {

class TerminalModes {
public:
    // Keeps the settings of fd when it is a terminal; every call is a no-op otherwise.
    explicit TerminalModes(int fd);
    ~TerminalModes() { restore(); }
    TerminalModes(const TerminalModes&) = delete;
    TerminalModes& operator=(const TerminalModes&) = delete;

    // Switches to raw mode and gives back the key bytes that were waiting to be read.
    std::string enterRaw();
    void restore();

private:
    // In canonical mode, the lines that are complete, each as its keys were typed.
    std::string takeCompleteLines() const;
    // What is left once the terminal is raw: a line not yet ended, and anything typed since.
    std::string takeWaitingBytes() const;
    bool endsLine(unsigned char byte) const;
    // Every CR typed became LF, and every LF came from a CR or from Ctrl+J, which look alike.
    bool enterBecameLineFeed() const;

    int fd_;
    bool saved_ = false;
    bool raw_ = false;
    termios found_{};
};

}  // namespace zem
