#pragma once
// Everything a terminal sends, decoded: keys as the bytes a DOS keyboard gives, and the
// terminal's answers to the program's queries apart from them, never as keys. The input
// reader splits the bytes into sequences, the key decoder turns keys into DOS key bytes and
// the answers become TerminalReply values. An incomplete sequence is held ("need more"); when
// nothing follows it for EscapeTimeout it is settled: a lone ESC is the Escape key, anything
// else is dropped. While the terminal still owes answers, a held sequence that may begin one
// waits for the rest however long the line takes, until the answers are given up. Time is an
// argument.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "terminal/input/described_key.h"
#include "terminal/input/key_decoder.h"
#include "terminal/input/sequence_reader.h"
#include "terminal/inquiry/reply.h"
#include "text/text_encoding.h"

namespace zem {

struct DecodedInput {
    std::vector<std::uint8_t> keys;
    std::vector<TerminalReply> replies;
};

class TerminalInputDecoder {
public:
    static constexpr std::chrono::milliseconds EscapeTimeout{50};
    using State = InputSequenceReader::State;

    // The keys of the terminal's own description (terminfo_keys.h) are taken ahead of the
    // built-in key forms.
    explicit TerminalInputDecoder(TextEncoding encoding = TextEncoding::utf8,
                                  std::span<const DescribedKey> describedKeys = {})
        : reader_(encoding), keys_(describedKeys) {}

    void awaitAnswers(std::optional<AwaitedAnswers> awaited) { awaited_ = awaited; }

    // Decodes bytes that arrived at `now`. A held sequence older than the timeout is settled
    // first, as if the time had been noticed before they came.
    void feed(std::span<const std::uint8_t> bytes, std::chrono::milliseconds now, DecodedInput& out);
    // Settles a held sequence once its timeout has passed.
    void expire(std::chrono::milliseconds now, DecodedInput& out);
    // When the held sequence times out; none while nothing is held.
    std::optional<std::chrono::milliseconds> deadline() const;
    State state() const { return reader_.state(); }

private:
    bool awaitsAnswers(std::chrono::milliseconds now) const { return awaited_ && now < awaited_->until; }

    InputSequenceReader reader_;
    KeyDecoder keys_;
    std::chrono::milliseconds lastByte_{0};
    std::optional<AwaitedAnswers> awaited_;
};

}  // namespace zem
