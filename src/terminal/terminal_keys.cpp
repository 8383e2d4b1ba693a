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
    if (chunk.kind == InputChunk::Kind::bytes) {
        decoder().feed(chunk.bytes, wholeMilliseconds(now), decoded_);
        if (!keys_) {
            early_.push_back({now, {chunk.bytes.begin(), chunk.bytes.end()}, screen_.awaitedAnswers()});
            earlyBytes_ += chunk.bytes.size();
            decoded_.keys.clear();
        }
    }
    handOver(now, keyboard);
}

void TerminalKeys::giveDueKeys(Nanoseconds now, bool /*keyWanted*/, KeyboardQueue& keyboard) {
    followScreen();
    decoder().expire(wholeMilliseconds(now), decoded_);
    if (!keys_) decoded_.keys.clear();
    handOver(now, keyboard);
}

std::optional<KeySource::Nanoseconds> TerminalKeys::deadline() const {
    const std::optional<std::chrono::milliseconds> held = decoder().deadline();
    // Keys that came early are given once the answers are in or given up, whatever else waits.
    const std::optional<AwaitedAnswers> awaited = screen_.awaitedAnswers();
    if (!keys_ && !early_.empty() && awaited && (!held || awaited->until < *held)) return awaited->until;
    return held;
}

void TerminalKeys::followScreen() { decoder().awaitAnswers(screen_.awaitedAnswers()); }

void TerminalKeys::decodeEarlyInput(Nanoseconds now) {
    keys_.emplace(screen_.encoding());
    DecodedInput again;
    for (const EarlyInput& input : early_) {
        keys_->awaitAnswers(input.awaited);
        keys_->feed(input.bytes, wholeMilliseconds(input.time), again);
    }
    // The answers among them were taken the first time.
    decoded_.keys.insert(decoded_.keys.end(), again.keys.begin(), again.keys.end());
    early_.clear();
    earlyBytes_ = 0;
    followScreen();
    decoder().expire(wholeMilliseconds(now), decoded_);
}

void TerminalKeys::handOver(Nanoseconds now, KeyboardQueue& keyboard) {
    screen_.answered(decoded_.replies, now);
    if (!keys_ && (screen_.encodingKnown(now) || earlyBytes_ >= MaxBytesBeforeEncoding)) decodeEarlyInput(now);
    keyboard.push(decoded_.keys);
    decoded_.keys.clear();
    // The answers taken may leave fewer owed.
    followScreen();
}

}  // namespace zem
