#include "terminal/terminal_keys.h"

#include "host/deadline_clock.h"

namespace zem {

void TerminalKeys::read(Nanoseconds now, KeyboardQueue& keyboard) {
    takeTypedAhead(now);
    const InputChunk chunk = reader_.read();
    if (chunk.kind == InputChunk::Kind::ended) {
        screen_.wentAway();
        return;
    }
    if (chunk.kind == InputChunk::Kind::bytes) decoder_.feed(chunk.bytes, wholeMilliseconds(now), decoded_);
    handOver(keyboard);
}

void TerminalKeys::giveDueKeys(Nanoseconds now, bool /*keyWanted*/, KeyboardQueue& keyboard) {
    takeTypedAhead(now);
    decoder_.expire(wholeMilliseconds(now), decoded_);
    handOver(keyboard);
}

std::optional<KeySource::Nanoseconds> TerminalKeys::deadline() const { return decoder_.deadline(); }

void TerminalKeys::takeTypedAhead(Nanoseconds now) {
    const std::string typed = screen_.takeTypedAhead();
    if (typed.empty()) return;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(typed.data());
    decoder_.feed({bytes, typed.size()}, wholeMilliseconds(now), decoded_);
}

void TerminalKeys::handOver(KeyboardQueue& keyboard) {
    keyboard.push(decoded_.keys);
    decoded_.keys.clear();
    screen_.answered(decoded_.replies);
}

}  // namespace zem
