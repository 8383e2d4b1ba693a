#pragma once
// The descriptor the program writes its terminal through. The descriptor it was given is the
// shell's too: its flags outlive the program, so it is never made non-blocking. The terminal is
// opened anew instead, by the name of the given descriptor's device, non-blocking, and checked
// to be that same device: a terminal that stops reading then never holds a write. Where it
// cannot be (no name for it, another device by that name, not a terminal at all), the given
// descriptor is used as it is.

namespace zem {

class TerminalWriter {
public:
    explicit TerminalWriter(int sharedFd);
    ~TerminalWriter();
    TerminalWriter(const TerminalWriter&) = delete;
    TerminalWriter& operator=(const TerminalWriter&) = delete;

    int descriptor() const { return own_ >= 0 ? own_ : shared_; }
    // Through a descriptor of the program's own, or one that was given non-blocking.
    bool writesNeverBlock() const { return neverBlocks_; }

private:
    int shared_;
    int own_ = -1;
    bool neverBlocks_ = false;
};

}  // namespace zem
