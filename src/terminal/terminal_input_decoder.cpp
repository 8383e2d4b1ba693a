/*
 * Sorts a terminal's input bytes into keys and answers. The sequence reader keeps an unfinished
 * sequence from one call to the next, while a sink made for the call appends what the reader finds
 * to the caller's keys or replies. A held piece that gets no more bytes is settled by time, so
 * between feeds the caller has to call expire once deadline() is reached.
 */
#include "terminal/terminal_input_decoder.h"

#include <string_view>
#include <utility>

namespace zem {
namespace {

// Hands what the reader finds to the key decoder or, for the terminal's answers, to the replies.
class DecodedInputSink final : public InputSequenceSink {
public:
    DecodedInputSink(const KeyDecoder& keys, DecodedInput& out) : keys_(keys), out_(out) {}

    void typedByte(std::uint8_t byte) override { keys_.typedByte(byte, out_.keys); }
    void typedCharacter(char32_t character) override { keys_.typedCharacter(character, out_.keys); }
    void escapeAlone() override { keys_.escapeAlone(out_.keys); }
    void escaped(std::uint8_t byte) override { keys_.escaped(byte, out_.keys); }
    void controlSequence(const InputControlSequence& sequence) override {
        // Tried as an answer first; only a sequence that replyIn does not recognise goes on to the
        // key decoder.
        if (std::optional<TerminalReply> reply = replyIn(sequence)) {
            // An ESC right before an answer was the Escape key.
            if (sequence.escapePrefixed) keys_.escapeAlone(out_.keys);
            out_.replies.push_back(std::move(*reply));
        } else {
            keys_.controlSequence(sequence, out_.keys);
        }
    }
    void commandString(CommandStringKind kind, std::string_view body) override {
        out_.replies.push_back(replyIn(kind, body));
    }

private:
    const KeyDecoder& keys_;
    DecodedInput& out_;
};

}  // namespace

void TerminalInputDecoder::feed(std::span<const std::uint8_t> bytes, std::chrono::milliseconds now, DecodedInput& out) {
    // Must come before the new bytes are read, or a held Escape whose time is up would join them
    // as one sequence.
    expire(now, out);
    DecodedInputSink sink(keys_, out);
    for (const std::uint8_t byte : bytes) reader_.read(byte, sink);
    lastByte_ = now;
}

void TerminalInputDecoder::expire(std::chrono::milliseconds now, DecodedInput& out) {
    // Settles at exactly lastByte_ + EscapeTimeout, the moment deadline() gives, so a caller that
    // wakes then does not find it still too early.
    if (!reader_.holding() || now - lastByte_ < EscapeTimeout) return;
    DecodedInputSink sink(keys_, out);
    reader_.settle(sink);
}

std::optional<std::chrono::milliseconds> TerminalInputDecoder::deadline() const {
    if (!reader_.holding()) return std::nullopt;
    return lastByte_ + EscapeTimeout;
}

}  // namespace zem
