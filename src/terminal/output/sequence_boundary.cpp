/*
 * Tracks written bytes through a small state machine, so the caller can tell whether the terminal
 * is mid-sequence or mid-character. State and count persist between calls, so a sequence may be
 * split across writes, but bytes must be given in the order sent.
 */
#include "terminal/output/sequence_boundary.h"

namespace zem {
namespace {

constexpr std::uint8_t Escape = 0x1B;
constexpr std::uint8_t Bell = 0x07;
constexpr std::uint8_t Cancel = 0x18;
constexpr std::uint8_t Substitute = 0x1A;

// How many continuation bytes a UTF-8 lead byte announces.
int continuationsAfter(std::uint8_t lead) {
    if ((lead & 0xE0) == 0xC0) return 1;
    if ((lead & 0xF0) == 0xE0) return 2;
    if ((lead & 0xF8) == 0xF0) return 3;
    return 0;
}

}  // namespace

void SequenceBoundary::step(std::uint8_t byte) {
    // CAN and SUB end whatever sequence the terminal is in.
    if (byte == Cancel || byte == Substitute) {
        state_ = State::ground;
        continuations_ = 0;
        return;
    }
    switch (state_) {
        case State::ground:
            // The bytes E2 94 80 take the count from 2 to 1 to 0; any other byte abandons the
            // unfinished character and is read afresh.
            if (continuations_ > 0 && (byte & 0xC0) == 0x80) {
                --continuations_;
                return;
            }
            continuations_ = 0;
            if (byte == Escape) {
                state_ = State::escape;
            } else {
                continuations_ = continuationsAfter(byte);
            }
            return;
        case State::escape:
            // A byte matching no branch, such as the "(" of ESC ( B, leaves the sequence open.
            if (byte == '[') {
                state_ = State::controlSequence;
            } else if (byte == ']' || byte == 'P' || byte == 'X' || byte == '^' || byte == '_') {
                state_ = State::commandString;
            } else if (byte >= 0x30 && byte <= 0x7E) {
                state_ = State::ground;  // ESC 7, ESC 8, ESC \, ...
            }
            return;
        case State::controlSequence:
            // Parameters and intermediates lie below 0x40, so ESC [0 q stays open until the q.
            if (byte >= 0x40 && byte <= 0x7E) state_ = State::ground;
            return;
        case State::commandString:
            if (byte == Bell) state_ = State::ground;
            if (byte == Escape) state_ = State::stringEscape;
            return;
        case State::stringEscape:
            state_ = byte == '\\' ? State::ground : State::commandString;
            return;
    }
}

void SequenceBoundary::wrote(std::span<const std::uint8_t> bytes) {
    for (const std::uint8_t byte : bytes) step(byte);
}

}  // namespace zem
