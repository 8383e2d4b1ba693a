#include "terminal/input/input_decoder.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "terminal/input/reply_reader.h"

namespace zem {
namespace {

using State = InputSequenceReader::State;

// Hands what the reader finds to the key decoder or, for the terminal's answers, to the replies.
class DecodedInputSink final : public InputSequenceSink {
public:
    DecodedInputSink(const KeyDecoder& keys, std::optional<int> awaitedCursorRow, DecodedInput& out)
        : keys_(keys), awaitedCursorRow_(awaitedCursorRow), out_(out) {}

    void typedByte(std::uint8_t byte) override { keys_.typedByte(byte, out_.keys); }
    void typedCharacter(char32_t character) override { keys_.typedCharacter(character, out_.keys); }
    void escapeAlone() override { keys_.escapeAlone(out_.keys); }
    void escaped(std::uint8_t byte) override { keys_.escaped(byte, out_.keys); }
    void controlSequence(const InputControlSequence& sequence) override {
        if (std::optional<TerminalReply> reply = replyIn(sequence, awaitedCursorRow_)) {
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
    std::optional<int> awaitedCursorRow_;
    DecodedInput& out_;
};

// A held sequence an answer may begin with, ended where a slow line paused: ESC, CSI and its
// parameters, a string and the ESC of its terminator.
bool mayBeginAnAnswer(State state) {
    switch (state) {
        case State::escape:
        case State::escapeEscape:
        case State::sequenceEntry:
        case State::sequence:
        case State::privateSequence:
        case State::commandString:
        case State::stringEscape:
            return true;
        default:
            return false;
    }
}

}  // namespace

void TerminalInputDecoder::feed(std::span<const std::uint8_t> bytes, std::chrono::milliseconds now, DecodedInput& out) {
    expire(now, out);
    const std::optional<int> cursorRow = awaitsAnswers(now) ? awaited_->cursorRow : std::nullopt;
    DecodedInputSink sink(keys_, cursorRow, out);
    for (const std::uint8_t byte : bytes) reader_.read(byte, sink);
    lastByte_ = now;
}

void TerminalInputDecoder::expire(std::chrono::milliseconds now, DecodedInput& out) {
    const std::optional<std::chrono::milliseconds> due = deadline();
    if (!due || now < *due) return;
    DecodedInputSink sink(keys_, std::nullopt, out);
    reader_.settle(sink);
}

std::optional<std::chrono::milliseconds> TerminalInputDecoder::deadline() const {
    if (!reader_.holding()) return std::nullopt;
    const std::chrono::milliseconds timeout = lastByte_ + EscapeTimeout;
    if (awaited_ && mayBeginAnAnswer(reader_.state())) return std::max(timeout, awaited_->until);
    return timeout;
}

}  // namespace zem
