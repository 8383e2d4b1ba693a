/*
 * Passes a terminal's bytes through a decoder into a DOS keyboard queue, reading no more than the
 * queue can take. Reading and settling fill decoded_, and handOver moves its keys on; while any
 * remain there, nothing more is read. Until the encoding is known, one decoder only picks out
 * answers while the raw bytes gather in early_. decodeEarlyInput then creates the second decoder,
 * replays those bytes through it and leaves it in charge.
 */
#include "terminal/input/key_intake.h"

#include "host/deadline_clock.h"
#include "terminal/input/dialect_keys.h"

namespace zem {

std::size_t KeyIntake::bytesWithRoom(const KeyboardQueue& keyboard) const {
    const std::size_t room = keyboard.room();
    // The guard also keeps the unsigned subtraction from wrapping. With 16 places free, (16 - 1) /
    // 2 = 7 bytes may be read: at most 14 keys and one held Escape.
    if (!decoded_.keys.empty() || room <= HeldKeys) return 0;
    return (room - HeldKeys) / MostKeysPerByte;
}

int KeyIntake::descriptor(const KeyboardQueue& keyboard) const {
    return bytesWithRoom(keyboard) > 0 ? reader_.descriptor() : -1;
}

bool KeyIntake::read(std::string_view typedAhead, Nanoseconds now, const KeyboardQueue& keyboard,
                     const Awaited& awaited) {
    takeTypedAhead(typedAhead, now, awaited);
    return readAndDecode(now, keyboard, awaited);
}

void KeyIntake::settleDue(std::string_view typedAhead, Nanoseconds now, const KeyboardQueue& keyboard,
                          const Awaited& awaited) {
    takeTypedAhead(typedAhead, now, awaited);
    // With room again, what was left waiting is read before anything held is settled.
    if (moreWaiting_ && bytesWithRoom(keyboard) > 0) {
        if (reader_.hasSomething()) {
            readAndDecode(now, keyboard, awaited);
        } else {
            moreWaiting_ = false;
        }
    }
    // Bytes still waiting may hold the rest of a held sequence, so nothing expires before them.
    if (!moreWaiting_) {
        decoder().awaitAnswers(awaited);
        decoder().expire(wholeMilliseconds(now), decoded_);
        if (!keys_) decoded_.keys.clear();
    }
}

bool KeyIntake::readAndDecode(Nanoseconds now, const KeyboardQueue& keyboard, const Awaited& awaited) {
    const std::size_t most = bytesWithRoom(keyboard);
    if (most == 0) return true;
    const InputChunk chunk = reader_.read(most);
    if (chunk.kind == InputChunk::Kind::ended) {
        moreWaiting_ = false;
        return false;
    }
    if (chunk.kind == InputChunk::Kind::nothingYet) {
        moreWaiting_ = false;
        return true;
    }
    // The time carries through a run of full reads: bytes left at 100 ms and fetched at 500 ms
    // count as of 100 ms, and so does whatever that read leaves.
    const Nanoseconds arrived = moreWaiting_ ? lastRead_ : now;
    decoder().awaitAnswers(awaited);
    decode(chunk.bytes, arrived, awaited);
    lastRead_ = arrived;
    moreWaiting_ = chunk.bytes.size() == most;
    return true;
}

void KeyIntake::decode(std::span<const std::uint8_t> bytes, Nanoseconds arrived, const Awaited& awaited) {
    decoder().feed(bytes, wholeMilliseconds(arrived), decoded_);
    if (keys_) return;
    // The awaited answers are kept too, so that the replay tells a cursor report from Ctrl+F3 as
    // the first pass did.
    early_.push_back({arrived, {bytes.begin(), bytes.end()}, awaited});
    earlyBytes_ += bytes.size();
    decoded_.keys.clear();
}

std::optional<KeyIntake::Nanoseconds> KeyIntake::deadline(const Awaited& awaited) const {
    const std::optional<std::chrono::milliseconds> held = decoder().deadline();
    // Keys that came early are given once the answers are in or given up, whatever else waits.
    if (!keys_ && !early_.empty() && awaited && (!held || awaited->until < *held)) return awaited->until;
    return held;
}

void KeyIntake::takeTypedAhead(std::string_view typed, Nanoseconds now, const Awaited& awaited) {
    if (typed.empty()) return;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(typed.data());
    // Typed before any question was asked, they hold no answer.
    decoder().awaitAnswers(std::nullopt);
    decode({bytes, typed.size()}, now, std::nullopt);
    decoder().awaitAnswers(awaited);
}

// Rebuilt from describedKeys_, so a change of dialect leaves none of the former one's keys. Called
// before decodeEarlyInput, it also governs how the early bytes are decoded.
void KeyIntake::speaks(KeyDialect dialect) {
    if (dialect == dialect_) return;
    dialect_ = dialect;
    const std::span<const DescribedKey> own = dialectKeys(dialect);
    keyForms_.assign(own.begin(), own.end());
    keyForms_.insert(keyForms_.end(), describedKeys_.begin(), describedKeys_.end());
    answersFirst_.describeKeys(keyForms_);
    if (keys_) keys_->describeKeys(keyForms_);
}

void KeyIntake::decodeEarlyInput(TextEncoding encoding, Nanoseconds now, const Awaited& awaited) {
    keys_.emplace(encoding, keyForms_);
    DecodedInput again;
    for (const EarlyInput& input : early_) {
        keys_->awaitAnswers(input.awaited);
        keys_->feed(input.bytes, wholeMilliseconds(input.time), again);
    }
    // The answers among them were taken the first time.
    decoded_.keys.insert(decoded_.keys.end(), again.keys.begin(), again.keys.end());
    early_.clear();
    earlyBytes_ = 0;
    decoder().awaitAnswers(awaited);
    // Replayed at their old times, bytes that end in an unfinished sequence may already be due.
    decoder().expire(wholeMilliseconds(now), decoded_);
}

void KeyIntake::handOver(KeyboardQueue& keyboard, const Awaited& awaited) {
    const std::size_t taken = keyboard.push(decoded_.keys);
    // What did not fit stays at the front, in order, for the next call.
    decoded_.keys.erase(decoded_.keys.begin(), decoded_.keys.begin() + static_cast<std::ptrdiff_t>(taken));
    // The answers taken may leave fewer owed.
    decoder().awaitAnswers(awaited);
}

}  // namespace zem
