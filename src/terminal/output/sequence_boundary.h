#pragma once
// Where the bytes written to a terminal so far have left it: between sequences and characters,
// or inside one (an escape or control sequence, a string, a UTF-8 character). Where a frame
// had to be dropped with the terminal inside one, it is first sent CAN, so that nothing after
// it (the shell's next byte included) is read as the rest of what was cut.

#include <cstddef>
#include <cstdint>
#include <span>

namespace zem {

class SequenceBoundary {
public:
    // The bytes went out.
    void wrote(std::span<const std::uint8_t> bytes);
    bool atBoundary() const { return state_ == State::ground && continuations_ == 0; }

private:
    enum class State : std::uint8_t { ground, escape, controlSequence, commandString, stringEscape };

    void step(std::uint8_t byte);

    State state_ = State::ground;
    int continuations_ = 0;  // of a UTF-8 character
};

}  // namespace zem
