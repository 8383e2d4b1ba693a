#pragma once
// Keys read from a real terminal in raw mode and decoded to the bytes a DOS keyboard gives.
// The terminal is read whenever it has something, during waits too, so that a held Escape
// settles on time; its answers to the program's questions go to the screen that asked them,
// and its going away (end of file, an error) is the screen's to know. The screen also says
// how the terminal encodes its keys and which answers it still owes.

#include "console/key_source.h"
#include "host/input_reader.h"
#include "terminal/terminal_input_decoder.h"
#include "terminal/terminal_screen.h"

namespace zem {

class TerminalKeys final : public KeySource {
public:
    TerminalKeys(int fd, TerminalScreen& screen) : reader_(fd), decoder_(screen.encoding()), screen_(screen) {}

    int descriptor(bool /*keyWanted*/) const override { return reader_.descriptor(); }
    void read(Nanoseconds now, KeyboardQueue& keyboard) override;
    void giveDueKeys(Nanoseconds now, bool keyWanted, KeyboardQueue& keyboard) override;
    std::optional<Nanoseconds> deadline() const override;

private:
    void followScreen();
    void handOver(Nanoseconds now, KeyboardQueue& keyboard);

    InputReader reader_;
    TerminalInputDecoder decoder_;
    DecodedInput decoded_;
    TerminalScreen& screen_;
};

}  // namespace zem
