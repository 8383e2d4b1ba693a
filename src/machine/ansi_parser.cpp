#include "machine/ansi_parser.h"

#include <algorithm>

namespace zem {
namespace {

using State = AnsiParser::State;

enum class Action : std::uint8_t {
    print,            // show the byte as a glyph
    execute,          // a console control
    start,            // ESC: begin a sequence
    enterCsi,         // ESC [
    drop,             // end the sequence, nothing happens
    digit,            // a parameter digit
    separator,        // ';'
    markNonStandard,  // '<' '=' '>' '?', intermediates 20h-2Fh, a quote
    dispatch,         // the final byte 40h-7Eh
    abandon,          // a byte that cannot continue the sequence: drop it, then treat the byte as text
    ignore,           // inside a quoted string
};

struct Transition {
    State state;
    std::uint8_t first;
    std::uint8_t last;
    Action action;
    State next;
};

// The first matching row wins.
constexpr Transition Transitions[] = {
    // Console controls that keep their meaning; every other byte is a glyph, 00h and FFh included.
    {State::ground, 0x07, 0x0A, Action::execute, State::ground},  // BEL BS TAB LF
    {State::ground, 0x0D, 0x0D, Action::execute, State::ground},  // CR
    {State::ground, 0x1B, 0x1B, Action::start, State::escape},
    {State::ground, 0x00, 0xFF, Action::print, State::ground},

    {State::escape, 0x1B, 0x1B, Action::start, State::escape},
    {State::escape, '[', '[', Action::enterCsi, State::controlSequence},
    {State::escape, 0x00, 0xFF, Action::drop, State::ground},  // ESC and one byte: not ours

    {State::controlSequence, '0', '9', Action::digit, State::controlSequence},
    {State::controlSequence, ';', ';', Action::separator, State::controlSequence},
    {State::controlSequence, '"', '"', Action::markNonStandard, State::quotedString},
    {State::controlSequence, ':', ':', Action::markNonStandard, State::controlSequence},
    {State::controlSequence, '<', '?', Action::markNonStandard, State::controlSequence},
    {State::controlSequence, 0x20, 0x2F, Action::markNonStandard, State::controlSequence},
    {State::controlSequence, 0x40, 0x7E, Action::dispatch, State::ground},
    {State::controlSequence, 0x00, 0xFF, Action::abandon, State::ground},

    // Key reassignment strings (ESC [ "text" ; ... p) are read to the closing quote.
    {State::quotedString, '"', '"', Action::ignore, State::controlSequence},
    {State::quotedString, 0x00, 0xFF, Action::ignore, State::quotedString},
};

const Transition& transitionFor(State state, std::uint8_t byte) {
    for (const Transition& t : Transitions) {
        if (t.state == state && byte >= t.first && byte <= t.last) return t;
    }
    // Every state ends with a catch-all row.
    __builtin_unreachable();
}

}  // namespace

void AnsiParser::feed(std::uint8_t byte) {
    const Transition& t = transitionFor(state_, byte);
    if (state_ != State::ground && ++sequenceLength_ > MaxSequenceLength) {
        state_ = State::ground;
        feed(byte);
        return;
    }
    state_ = t.next;
    switch (t.action) {
        case Action::print:
            executor_.print(byte);
            break;
        case Action::execute:
            executor_.execute(byte);
            break;
        case Action::start:
            sequenceLength_ = 0;
            break;
        case Action::enterCsi:
            startSequence();
            break;
        case Action::drop:
        case Action::ignore:
            break;
        case Action::digit:
            collectDigit(byte);
            break;
        case Action::separator:
            nextParameter();
            break;
        case Action::markNonStandard:
            nonStandard_ = true;
            break;
        case Action::dispatch:
            dispatch(byte);
            break;
        case Action::abandon:
            feed(byte);
            break;
    }
}

void AnsiParser::startSequence() {
    parameterCount_ = 1;
    parameters_[0] = DefaultParameter;
    nonStandard_ = false;
    tooManyParameters_ = false;
}

void AnsiParser::collectDigit(std::uint8_t digit) {
    if (tooManyParameters_) return;
    int& value = parameters_[static_cast<std::size_t>(parameterCount_ - 1)];
    value = std::min(MaxParameterValue, (value == DefaultParameter ? 0 : value) * 10 + (digit - '0'));
}

void AnsiParser::nextParameter() {
    // Parameters past the limit are read and ignored.
    if (parameterCount_ == MaxParameters) {
        tooManyParameters_ = true;
        return;
    }
    parameters_[static_cast<std::size_t>(parameterCount_++)] = DefaultParameter;
}

void AnsiParser::dispatch(std::uint8_t final) {
    if (nonStandard_) return;
    executor_.dispatchControlSequence(
        final, std::span<const int>(parameters_.data(), static_cast<std::size_t>(parameterCount_)));
}

}  // namespace zem
