#include "terminal/input/input_decoder.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "terminal/input/reply_reader.h"
#include "terminal/inquiry/inquiry.h"

namespace zem {
namespace {

using State = InputSequenceReader::State;

// Hands what the reader finds to the key decoder or, for the terminal's answers, to the replies.
class DecodedInputSink final : public InputSequenceSink {
public:
    DecodedInputSink(const KeyDecoder& keys, std::optional<int> awaitedCursorRow, DecodedInput& out,
                     bool& afterAnAnswer, bool& afterCarriageReturn)
        : keys_(keys),
          awaitedCursorRow_(awaitedCursorRow),
          out_(out),
          afterAnAnswer_(afterAnAnswer),
          afterCarriageReturn_(afterCarriageReturn) {}

    void typedByte(std::uint8_t byte) override {
        // A telnet client ends a line with CR NUL or CR LF, as its protocol has it: the NUL or
        // LF is the rest of that one Enter, not a key of its own.
        if (afterCarriageReturn_ && (byte == LineEndNul || byte == LineEndFeed)) {
            afterCarriageReturn_ = false;
            return;
        }
        key([&] { keys_.typedByte(byte, out_.keys); });
        afterCarriageReturn_ = byte == CarriageReturn;
    }
    void typedCharacter(char32_t character) override {
        key([&] { keys_.typedCharacter(character, out_.keys); });
    }
    void escapeAlone() override {
        key([&] { keys_.escapeAlone(out_.keys); });
    }
    void escaped(std::uint8_t byte) override {
        key([&] { keys_.escaped(byte, out_.keys); });
    }
    void controlSequence(const InputControlSequence& sequence) override {
        if (std::optional<TerminalReply> reply = replyIn(sequence, awaitedCursorRow_)) {
            // An ESC right before an answer was the Escape key.
            if (sequence.escapePrefixed) keys_.escapeAlone(out_.keys);
            answer(std::move(*reply));
        } else {
            key([&] { keys_.controlSequence(sequence, out_.keys); });
        }
    }
    void commandString(CommandStringKind kind, std::string_view body) override { answer(replyIn(kind, body)); }

private:
    static constexpr std::uint8_t CarriageReturn = 0x0D;
    static constexpr std::uint8_t LineEndNul = 0x00;
    static constexpr std::uint8_t LineEndFeed = 0x0A;

    template <typename Decode>
    void key(const Decode& decode) {
        decode();
        afterAnAnswer_ = false;
        afterCarriageReturn_ = false;
    }
    void answer(TerminalReply reply) {
        out_.replies.push_back(std::move(reply));
        afterAnAnswer_ = true;
    }

    const KeyDecoder& keys_;
    std::optional<int> awaitedCursorRow_;
    DecodedInput& out_;
    bool& afterAnAnswer_;
    bool& afterCarriageReturn_;
};

TerminalReply::Kind replyKindOf(CommandStringKind kind) {
    return kind == CommandStringKind::deviceControlString ? TerminalReply::Kind::deviceControlString
                                                          : TerminalReply::Kind::operatingSystemCommand;
}

bool isStringState(State state) { return state == State::commandString || state == State::stringEscape; }

// A byte that ends a string being read without making it an answer: a control other than BEL
// and ESC in its body, or after its ESC anything but the ST's backslash or another ESC.
bool cutsTheString(State state, std::uint8_t byte) {
    constexpr std::uint8_t Bell = 0x07;
    constexpr std::uint8_t Escape = 0x1B;
    constexpr std::uint8_t Delete = 0x7F;
    if (state == State::commandString) return (byte < 0x20 && byte != Bell && byte != Escape) || byte == Delete;
    if (state == State::stringEscape) return byte != '\\' && byte != Escape;
    return false;
}

// Parameters so far that may still be the probe's report for `row`: "row;column".
bool mayBeTheReport(std::string_view parameters, int row) {
    return mayBeginWith(parameters, std::to_string(row) + ';');
}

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
    // A line end's NUL or LF comes with its CR, as a sequence's bytes do: one typed a moment
    // later is a key of its own (Ctrl+J, Ctrl+Space after Enter).
    if (now - lastByte_ >= EscapeTimeout) afterCarriageReturn_ = false;
    // The probe's report is its answer for as long as its question is unanswered.
    const std::optional<int> cursorRow = awaited_ ? awaited_->cursorRow : std::nullopt;
    DecodedInputSink sink(keys_, cursorRow, out, afterAnAnswer_, afterCarriageReturn_);
    for (const std::uint8_t byte : bytes) read(byte, sink);
    lastByte_ = now;
}

void TerminalInputDecoder::read(std::uint8_t byte, InputSequenceSink& sink) {
    if (cutsTheString(reader_.state(), byte)) {
        // The string ends here as no answer: it was keys, and the byte comes after them.
        giveBackHeldString(sink);
        read(byte, sink);
        return;
    }
    reader_.read(byte, sink);
    if (isStringState(reader_.state()) &&
        !TerminalInquiry::mayBecomeAnAnswer(replyKindOf(reader_.heldStringKind()), reader_.heldText())) {
        giveBackHeldString(sink);
    }
}

void TerminalInputDecoder::giveBackHeldString(InputSequenceSink& sink) {
    // ESC, the introducer as Alt with its key, then what came after it, read again as typed.
    const bool escapeInside = reader_.state() == State::stringEscape;
    const std::uint8_t introducer = reader_.stringIntroducer();
    const std::string body(reader_.heldText());
    if (reader_.heldEscapePrefixed()) sink.escapeAlone();
    reader_.drop();
    sink.escaped(introducer);
    for (const char byte : body) read(static_cast<std::uint8_t>(byte), sink);
    if (escapeInside) read(0x1B, sink);
}

void TerminalInputDecoder::expire(std::chrono::milliseconds now, DecodedInput& out) {
    const std::optional<std::chrono::milliseconds> due = deadline();
    if (!due || now < *due) return;
    DecodedInputSink sink(keys_, std::nullopt, out, afterAnAnswer_, afterCarriageReturn_);
    // A string that never became an answer is the keys it was.
    if (reader_.state() == State::commandString && !reader_.heldText().empty()) {
        giveBackHeldString(sink);
        if (reader_.holding()) reader_.settle(sink);
        return;
    }
    reader_.settle(sink);
}

bool TerminalInputDecoder::continuesAnAnswer() const {
    switch (reader_.state()) {
        case State::privateSequence:
            return true;  // no key has a private marker
        case State::commandString:
        case State::stringEscape:
            // Only what has come of the body tells an answer from Alt and what was typed after it.
            return !reader_.heldText().empty() || afterAnAnswer_;
        case State::sequence:
            return afterAnAnswer_ || (awaited_->cursorRow && mayBeTheReport(reader_.heldText(), *awaited_->cursorRow));
        case State::escape:
        case State::escapeEscape:
        case State::sequenceEntry:
            return afterAnAnswer_;
        default:
            return false;
    }
}

std::optional<std::chrono::milliseconds> TerminalInputDecoder::deadline() const {
    if (!reader_.holding()) return std::nullopt;
    const std::chrono::milliseconds timeout = lastByte_ + EscapeTimeout;
    if (!awaited_) return timeout;
    if (continuesAnAnswer()) return std::nullopt;
    if (mayBeginAnAnswer(reader_.state())) return std::max(timeout, awaited_->until);
    return timeout;
}

}  // namespace zem
