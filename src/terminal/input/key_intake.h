#pragma once
// Keys read from a real terminal in raw mode and decoded to the bytes a DOS keyboard gives.
// The terminal is read whenever it has something and the keyboard has room for what it may
// give, during waits too, so that a held Escape settles on time; what does not fit stays in
// the kernel's buffer. Bytes left there for want of room had come by the read that left them,
// so they are decoded as of that read: a sequence or a character that a full keyboard split is
// never settled in the middle. The keys typed before the terminal was taken come first.
//
// The terminal's answers to the program's questions come with the keys. They are split off
// here and handed to whoever asked (replies()); what is still owed is given with each call,
// so that an answer that comes slowly is never taken for keys. Until the encoding of the keys
// is known, only the answers are taken from what comes: the bytes are kept as they came, with
// the answers awaited then, and decoded afresh into keys once it is (a typed-ahead é is one key
// whichever it is).

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "host/input_reader.h"
#include "machine/keyboard_queue.h"
#include "terminal/input/input_decoder.h"
#include "terminal/input/key_dialect.h"

namespace zem {

class KeyIntake {
public:
    using Nanoseconds = std::chrono::nanoseconds;
    using Awaited = std::optional<AwaitedAnswers>;

    // A byte the terminal sends gives at most this many key bytes (NUL is 00h 03h), and a read
    // may also settle an Escape held from the read before.
    static constexpr std::size_t MostKeysPerByte = 2;
    static constexpr std::size_t HeldKeys = 1;
    // Once this many bytes have come before the encoding is known, the keys are decoded as the
    // encoding is believed to be by then.
    static constexpr std::size_t MaxBytesBeforeEncoding = 4096;

    // The keys the terminal's own description names come ahead of the built-in key forms.
    // `encodingMeanwhile`: the one believed until the terminal's is known.
    KeyIntake(int fd, std::span<const DescribedKey> describedKeys, TextEncoding encodingMeanwhile)
        : reader_(fd),
          describedKeys_(describedKeys.begin(), describedKeys.end()),
          keyForms_(describedKeys_),
          answersFirst_(encodingMeanwhile, keyForms_) {}

    // The keys of the terminal's dialect, once it is known, ahead of its description's: the
    // same bytes may mean another key there.
    void speaks(KeyDialect dialect);

    // The descriptor to read once it is readable; -1 while the keyboard has no room for it.
    int descriptor(const KeyboardQueue& keyboard) const;
    // When held keys settle, or keys that came early are given; none while nothing waits.
    std::optional<Nanoseconds> deadline(const Awaited& awaited) const;

    // The keys typed before the terminal was taken, then what the descriptor holds, at `now`,
    // as far as the keyboard has room. False when the terminal has gone away.
    bool read(std::string_view typedAhead, Nanoseconds now, const KeyboardQueue& keyboard, const Awaited& awaited);
    // The keys that are due without reading by `now`: what was left waiting for room, then a
    // held sequence settled.
    void settleDue(std::string_view typedAhead, Nanoseconds now, const KeyboardQueue& keyboard, const Awaited& awaited);

    // What the terminal answered among what was read, for the asker to take.
    std::vector<TerminalReply>& replies() { return decoded_.replies; }
    // Whether the keys that came before the encoding was known are still kept undecoded, and
    // whether so many came that they cannot wait for it.
    bool awaitsEncoding() const { return !keys_; }
    bool tooMuchBeforeEncoding() const { return earlyBytes_ >= MaxBytesBeforeEncoding; }
    // The keys of what came early, decoded in the encoding now known.
    void decodeEarlyInput(TextEncoding encoding, Nanoseconds now, const Awaited& awaited);
    // The keys decoded so far into the keyboard, as far as it has room.
    void handOver(KeyboardQueue& keyboard, const Awaited& awaited);

private:
    struct EarlyInput {
        Nanoseconds time;
        std::vector<std::uint8_t> bytes;
        Awaited awaited;
    };

    TerminalInputDecoder& decoder() { return keys_ ? *keys_ : answersFirst_; }
    const TerminalInputDecoder& decoder() const { return keys_ ? *keys_ : answersFirst_; }
    void takeTypedAhead(std::string_view typed, Nanoseconds now, const Awaited& awaited);
    // The terminal's bytes whose keys are sure to fit in the keyboard.
    std::size_t bytesWithRoom(const KeyboardQueue& keyboard) const;
    // False when the terminal has gone away.
    bool readAndDecode(Nanoseconds now, const KeyboardQueue& keyboard, const Awaited& awaited);
    // Bytes that came at `arrived`: their answers taken, their keys kept until the encoding is known.
    void decode(std::span<const std::uint8_t> bytes, Nanoseconds arrived, const Awaited& awaited);

    InputReader reader_;
    std::vector<DescribedKey> describedKeys_;
    KeyDialect dialect_ = KeyDialect::common;
    std::vector<DescribedKey> keyForms_;        // the dialect's keys, then the description's
    TerminalInputDecoder answersFirst_;         // before the encoding is known: its keys are not given
    std::optional<TerminalInputDecoder> keys_;  // once it is
    std::vector<EarlyInput> early_;
    std::size_t earlyBytes_ = 0;
    // The last read took all it had room for, so more may be waiting, there since then.
    bool moreWaiting_ = false;
    Nanoseconds lastRead_{0};
    // Keys decoded and not yet in the keyboard (an Escape settled while it was full), and the
    // answers not yet taken.
    DecodedInput decoded_;
};

}  // namespace zem
