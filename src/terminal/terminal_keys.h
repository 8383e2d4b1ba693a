#pragma once
// Keys read from a real terminal in raw mode and decoded to the bytes a DOS keyboard gives.
// The terminal is read whenever it has something and the keyboard has room for what it may
// give, during waits too, so that a held Escape settles on time; what does not fit stays in
// the kernel's buffer. Bytes left there for want of room had come by the read that left them,
// so they are decoded as of that read: a sequence or a character that a full keyboard split is
// never settled in the middle. The keys typed before the terminal was taken, which the screen
// took in as it did so, come first. Its answers to the program's questions go to the screen that
// asked them, and its going away (end of file, an error) is the screen's to know.

#include <span>

#include "console/key_source.h"
#include "host/input_reader.h"
#include "terminal/terminal_input_decoder.h"
#include "terminal/terminal_screen.h"

namespace zem {

class TerminalKeys final : public KeySource {
public:
    // A byte the terminal sends gives at most this many key bytes (NUL is 00h 03h), and a read
    // may also settle an Escape held from the read before.
    static constexpr std::size_t MostKeysPerByte = 2;
    static constexpr std::size_t HeldKeys = 1;

    // The keys the terminal's own description names come ahead of the built-in key forms.
    TerminalKeys(int fd, TextEncoding encoding, std::span<const DescribedKey> describedKeys, TerminalScreen& screen)
        : reader_(fd), decoder_(encoding, describedKeys), screen_(screen) {}

    int descriptor(const KeyboardQueue& keyboard, bool keyWanted) const override;
    void read(Nanoseconds now, KeyboardQueue& keyboard) override;
    void giveDueKeys(Nanoseconds now, bool keyWanted, KeyboardQueue& keyboard) override;
    std::optional<Nanoseconds> deadline() const override;

private:
    // The keys typed before the terminal was taken come before anything read from it.
    void takeTypedAhead(Nanoseconds now);
    // The terminal's bytes whose keys are sure to fit in the keyboard.
    std::size_t bytesWithRoom(const KeyboardQueue& keyboard) const;
    void readAndDecode(Nanoseconds now, KeyboardQueue& keyboard);
    void handOver(KeyboardQueue& keyboard);

    InputReader reader_;
    TerminalInputDecoder decoder_;
    // The last read took all it had room for, so more may be waiting, there since then.
    bool moreWaiting_ = false;
    Nanoseconds lastRead_{0};
    // Keys decoded and not yet in the keyboard (an Escape settled while it was full).
    DecodedInput decoded_;
    TerminalScreen& screen_;
};

}  // namespace zem
