#pragma once
// Everything a terminal sends, decoded: keys as the bytes a DOS keyboard gives, and the
// terminal's answers to the program's queries apart from them, never as keys. The input
// reader splits the bytes into sequences, the key decoder turns keys into DOS key bytes and
// the answers become TerminalReply values. An incomplete sequence is held ("need more"); when
// nothing follows it for EscapeTimeout it is settled: a lone ESC is the Escape key, anything
// else is dropped. While the terminal still owes answers, a held sequence that may begin one
// waits for the rest however long the line takes, until the answers are given up; one that
// continues an answer (a string on its way to an answer's form, a report, a sequence right after
// an answer) waits for its rest however late, as long as any question is unanswered. A string
// that cannot become an answer is the keys it was: Alt+P or Alt+] and what was typed after it.
// Time is an argument.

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
    // When the held sequence times out; none while nothing is held, or while what is held waits
    // for its rest however late.
    std::optional<std::chrono::milliseconds> deadline() const;
    State state() const { return reader_.state(); }

private:
    // Hands on what the reader makes of the byte, and gives back as keys a string that has
    // turned out to be none of the answers.
    void read(std::uint8_t byte, InputSequenceSink& sink);
    void giveBackHeldString(InputSequenceSink& sink);
    // What is held goes on an answer that is already under way: it waits for its rest however
    // late.
    bool continuesAnAnswer() const;

    InputSequenceReader reader_;
    KeyDecoder keys_;
    std::chrono::milliseconds lastByte_{0};
    std::optional<AwaitedAnswers> awaited_;
    // What was last decoded was an answer: a sequence begun right after one is the next.
    bool afterAnAnswer_ = false;
    // The last key was a CR typed as a byte: a NUL or LF right after it (within EscapeTimeout)
    // ends the same line.
    bool afterCarriageReturn_ = false;
};

}  // namespace zem
