#pragma once
// Splits standard output into glyphs, console controls and ANSI control sequences, and hands
// each to an executor. The states and transitions are one constant table (ansi_parser.cpp).

#include <cstdint>
#include <span>

#include "parsing/control_parameters.h"

namespace zem {

class AnsiExecutor {
public:
    virtual ~AnsiExecutor() = default;
    // A byte to show as a glyph at the cursor.
    virtual void print(std::uint8_t glyph) = 0;
    // BEL, BS, TAB, LF or CR.
    virtual void execute(std::uint8_t control) = 0;
    // ESC [ parameters final, without private markers, intermediates or strings. An omitted
    // parameter is parsing::OmittedParameter.
    virtual void dispatchControlSequence(std::uint8_t final, std::span<const int> parameters) = 0;
};

class AnsiParser {
public:
    static constexpr int MaxParameters = 16;
    static constexpr int MaxParameterValue = 9999;
    // A sequence still open after this many bytes is dropped, so that a stray ESC [ " cannot
    // swallow the rest of the output.
    static constexpr int MaxSequenceLength = 256;

    enum class State : std::uint8_t { ground, escape, controlSequence, quotedString };

    explicit AnsiParser(AnsiExecutor& executor) : executor_(executor) {}

    void feed(std::uint8_t byte);
    State state() const { return state_; }

private:
    AnsiExecutor& executor_;
    State state_ = State::ground;
    parsing::ParameterReader<MaxParameters, MaxParameterValue> parameters_;
    bool nonStandard_ = false;  // a private marker, intermediate or string: never dispatched
    int sequenceLength_ = 0;
};

}  // namespace zem
