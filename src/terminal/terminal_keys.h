#pragma once
// Keys read from a real terminal in raw mode and decoded to the bytes a DOS keyboard gives.
// The terminal is read whenever it has something and the keyboard has room for what it may
// give, during waits too, so that a held Escape settles on time; what does not fit stays in
// the kernel's buffer. Bytes left there for want of room had come by the read that left them,
// so they are decoded as of that read: a sequence or a character that a full keyboard split is
// never settled in the middle. The keys typed before the terminal was taken, which the screen
// took in as it did so, come first. Its answers to the program's questions go to the screen that
// asked them, and its going away (end of file, an error) is the screen's to know.
//
// Until the screen knows how the terminal encodes its keys, only the answers are taken from
// what comes: the bytes are kept as they came, with the answers awaited then, and decoded
// afresh into keys once the encoding is known (a typed-ahead é is one key whichever it is).

#include <optional>
#include <span>
#include <vector>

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
    // Once this many bytes have come before the encoding is known, the keys are decoded as the
    // screen believes it is by then.
    static constexpr std::size_t MaxBytesBeforeEncoding = 4096;

    // The keys the terminal's own description names come ahead of the built-in key forms.
    TerminalKeys(int fd, std::span<const DescribedKey> describedKeys, TerminalScreen& screen)
        : reader_(fd),
          describedKeys_(describedKeys.begin(), describedKeys.end()),
          answersFirst_(screen.encoding(), describedKeys_),
          screen_(screen) {}

    int descriptor(const KeyboardQueue& keyboard, bool keyWanted) const override;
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
    // The keys typed before the terminal was taken come before anything read from it.
    void takeTypedAhead(Nanoseconds now);
    // The terminal's bytes whose keys are sure to fit in the keyboard.
    std::size_t bytesWithRoom(const KeyboardQueue& keyboard) const;
    void readAndDecode(Nanoseconds now, KeyboardQueue& keyboard);
    // Bytes that came at `arrived`: their answers taken, their keys kept until the encoding is known.
    void decode(std::span<const std::uint8_t> bytes, Nanoseconds arrived, std::optional<AwaitedAnswers> awaited);
    // The keys of what came early, decoded in the encoding the screen now knows.
    void decodeEarlyInput(Nanoseconds now);
    void handOver(Nanoseconds now, KeyboardQueue& keyboard);

    InputReader reader_;
    std::vector<DescribedKey> describedKeys_;
    TerminalInputDecoder answersFirst_;         // before the encoding is known: its keys are not given
    std::optional<TerminalInputDecoder> keys_;  // once it is
    std::vector<EarlyInput> early_;
    std::size_t earlyBytes_ = 0;
    // The last read took all it had room for, so more may be waiting, there since then.
    bool moreWaiting_ = false;
    Nanoseconds lastRead_{0};
    // Keys decoded and not yet in the keyboard (an Escape settled while it was full).
    DecodedInput decoded_;
    TerminalScreen& screen_;
};

}  // namespace zem
