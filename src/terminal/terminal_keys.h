#pragma once
// Keys read from a real terminal in raw mode and decoded to the bytes a DOS keyboard gives.
// The terminal is read whenever it has something, during waits too, so that a held Escape
// settles on time; its answers to the program's questions go to the screen that asked them,
// and its going away (end of file, an error) is the screen's to know.
//
// Until the screen knows how the terminal encodes its keys, only the answers are taken from
// what comes: the bytes are kept as they came, with the answers awaited then, and decoded
// afresh into keys once the encoding is known (a typed-ahead é is one key whichever it is).

#include <optional>
#include <vector>

#include "console/key_source.h"
#include "host/input_reader.h"
#include "terminal/terminal_input_decoder.h"
#include "terminal/terminal_screen.h"

namespace zem {

class TerminalKeys final : public KeySource {
public:
    // Once this many bytes have come before the encoding is known, the keys are decoded as the
    // screen believes it is by then.
    static constexpr std::size_t MaxBytesBeforeEncoding = 4096;

    TerminalKeys(int fd, TerminalScreen& screen) : reader_(fd), answersFirst_(screen.encoding()), screen_(screen) {}

    int descriptor(bool /*keyWanted*/) const override { return reader_.descriptor(); }
    void read(Nanoseconds now, KeyboardQueue& keyboard) override;
    void giveDueKeys(Nanoseconds now, bool keyWanted, KeyboardQueue& keyboard) override;
    std::optional<Nanoseconds> deadline() const override;

private:
    struct EarlyInput {
        Nanoseconds time;
        std::vector<std::uint8_t> bytes;
        std::optional<AwaitedAnswers> awaited;
    };

    TerminalInputDecoder& decoder() { return keys_ ? *keys_ : answersFirst_; }
    const TerminalInputDecoder& decoder() const { return keys_ ? *keys_ : answersFirst_; }
    void followScreen();
    // The keys of what came early, decoded in the encoding the screen now knows.
    void decodeEarlyInput(Nanoseconds now);
    void handOver(Nanoseconds now, KeyboardQueue& keyboard);

    InputReader reader_;
    TerminalInputDecoder answersFirst_;         // before the encoding is known: its keys are not given
    std::optional<TerminalInputDecoder> keys_;  // once it is
    std::vector<EarlyInput> early_;
    std::size_t earlyBytes_ = 0;
    DecodedInput decoded_;
    TerminalScreen& screen_;
};

}  // namespace zem
