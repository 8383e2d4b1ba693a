#include "terminal/terminal_keys.h"

#include "host/deadline_clock.h"

namespace zem {

std::size_t TerminalKeys::bytesWithRoom(const KeyboardQueue& keyboard) const {
    const std::size_t room = keyboard.room();
    if (!decoded_.keys.empty() || room <= HeldKeys) return 0;
    return (room - HeldKeys) / MostKeysPerByte;
}

int TerminalKeys::descriptor(const KeyboardQueue& keyboard, bool /*keyWanted*/) const {
    return bytesWithRoom(keyboard) > 0 ? reader_.descriptor() : -1;
}

void TerminalKeys::read(Nanoseconds now, KeyboardQueue& keyboard) {
    takeTypedAhead(now);
    readAndDecode(now, keyboard);
    handOver(keyboard);
}

void TerminalKeys::giveDueKeys(Nanoseconds now, bool /*keyWanted*/, KeyboardQueue& keyboard) {
    takeTypedAhead(now);
    // With room again, what was left waiting is read before anything held is settled.
    if (moreWaiting_ && bytesWithRoom(keyboard) > 0) {
        if (reader_.hasSomething()) {
            readAndDecode(now, keyboard);
        } else {
            moreWaiting_ = false;
        }
    }
    if (!moreWaiting_) decoder_.expire(wholeMilliseconds(now), decoded_);
    handOver(keyboard);
}

void TerminalKeys::readAndDecode(Nanoseconds now, KeyboardQueue& keyboard) {
    const std::size_t most = bytesWithRoom(keyboard);
    if (most == 0) return;
    const InputChunk chunk = reader_.read(most);
    if (chunk.kind == InputChunk::Kind::ended) {
        moreWaiting_ = false;
        screen_.wentAway();
        return;
    }
    if (chunk.kind == InputChunk::Kind::nothingYet) {
        moreWaiting_ = false;
        return;
    }
    const Nanoseconds arrived = moreWaiting_ ? lastRead_ : now;
    decoder_.feed(chunk.bytes, wholeMilliseconds(arrived), decoded_);
    lastRead_ = arrived;
    moreWaiting_ = chunk.bytes.size() == most;
}

std::optional<KeySource::Nanoseconds> TerminalKeys::deadline() const { return decoder_.deadline(); }

void TerminalKeys::takeTypedAhead(Nanoseconds now) {
    const std::string typed = screen_.takeTypedAhead();
    if (typed.empty()) return;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(typed.data());
    decoder_.feed({bytes, typed.size()}, wholeMilliseconds(now), decoded_);
}

void TerminalKeys::handOver(KeyboardQueue& keyboard) {
    const std::size_t taken = keyboard.push(decoded_.keys);
    decoded_.keys.erase(decoded_.keys.begin(), decoded_.keys.begin() + static_cast<std::ptrdiff_t>(taken));
    screen_.answered(decoded_.replies);
}

}  // namespace zem
