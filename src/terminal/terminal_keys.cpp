#include "terminal/terminal_keys.h"

#include "host/deadline_clock.h"

namespace zem {

void TerminalKeys::read(Nanoseconds now, KeyboardQueue& keyboard) {
    const InputChunk chunk = reader_.read();
    if (chunk.kind == InputChunk::Kind::ended) {
        screen_.wentAway();
        return;
    }
    followScreen();
    if (chunk.kind == InputChunk::Kind::bytes) decoder_.feed(chunk.bytes, wholeMilliseconds(now), decoded_);
    handOver(now, keyboard);
}

void TerminalKeys::giveDueKeys(Nanoseconds now, bool /*keyWanted*/, KeyboardQueue& keyboard) {
    followScreen();
    decoder_.expire(wholeMilliseconds(now), decoded_);
    handOver(now, keyboard);
}

std::optional<KeySource::Nanoseconds> TerminalKeys::deadline() const { return decoder_.deadline(); }

void TerminalKeys::followScreen() {
    decoder_.useEncoding(screen_.encoding());
    decoder_.awaitAnswers(screen_.awaitedAnswers());
}

void TerminalKeys::handOver(Nanoseconds now, KeyboardQueue& keyboard) {
    keyboard.push(decoded_.keys);
    decoded_.keys.clear();
    screen_.answered(decoded_.replies, now);
    // The answers taken may leave fewer owed, or settle the encoding.
    followScreen();
}

}  // namespace zem
