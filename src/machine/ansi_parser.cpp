#include "machine/ansi_parser.h"

#include "parsing/transition_table.h"

namespace zem {
namespace {

using State = AnsiParser::State;
constexpr std::size_t StateCount = static_cast<std::size_t>(State::quotedString) + 1;

enum class Action : std::uint8_t {
    print,                 // show the byte as a glyph
    execute,               // a console control
    enterEscape,           // ESC: a sequence may follow
    enterControlSequence,  // CSI: parameters afresh
    drop,                  // the sequence ends here and does nothing
    parameterDigit,
    parameterSeparator,
    markNonStandard,          // the sequence is read to its end and never dispatched
    dispatchControlSequence,  // the final byte
    reread,                   // the byte cannot continue the sequence: drop it, read the byte as output
    ignore,                   // a byte inside a quoted string
};

using Transition = parsing::Transition<State, Action>;

// Within a state the first row that holds the byte decides it. The names are ECMA-48's (5.2 C0
// controls, 5.4 control sequences).
constexpr Transition Transitions[] = {
    {State::ground, 0x07, 0x0A, Action::execute, State::ground},      // BEL BS HT LF
    {State::ground, 0x0D, 0x0D, Action::execute, State::ground},      // CR
    {State::ground, 0x1B, 0x1B, Action::enterEscape, State::escape},  // ESC
    {State::ground, 0x00, 0xFF, Action::print, State::ground},        // every other byte, 00h and FFh too

    {State::escape, 0x1B, 0x1B, Action::enterEscape, State::escape},                  // ESC ESC: afresh
    {State::escape, '[', '[', Action::enterControlSequence, State::controlSequence},  // CSI
    {State::escape, 0x00, 0xFF, Action::drop, State::ground},                         // not the driver's

    {State::controlSequence, '0', '9', Action::parameterDigit, State::controlSequence},      // parameter digit
    {State::controlSequence, ';', ';', Action::parameterSeparator, State::controlSequence},  // separator
    {State::controlSequence, '"', '"', Action::markNonStandard, State::quotedString},        // key reassignment
    {State::controlSequence, ':', ':', Action::markNonStandard, State::controlSequence},     // sub-parameter
    {State::controlSequence, '<', '?', Action::markNonStandard, State::controlSequence},     // private marker
    {State::controlSequence, 0x20, 0x2F, Action::markNonStandard, State::controlSequence},   // intermediate
    {State::controlSequence, 0x40, 0x7E, Action::dispatchControlSequence, State::ground},    // final
    {State::controlSequence, 0x00, 0xFF, Action::reread, State::ground},                     // C0, DEL, 8-bit

    // Key reassignment strings (ESC [ "text" ; ... p) are read to the closing quote.
    {State::quotedString, '"', '"', Action::ignore, State::controlSequence},  // the closing quote
    {State::quotedString, 0x00, 0xFF, Action::ignore, State::quotedString},   // the text
};

constexpr auto Steps = parsing::buildTransitionTable<StateCount>(Transitions);

}  // namespace

void AnsiParser::feed(std::uint8_t byte) {
    if (state_ != State::ground && ++sequenceLength_ > MaxSequenceLength) {
        // Dropped; the byte is output again.
        state_ = State::ground;
    }
    const auto& step = Steps(state_, byte);
    state_ = step.next;
    switch (step.action) {
        case Action::print:
            executor_.print(byte);
            break;
        case Action::execute:
            executor_.execute(byte);
            break;
        case Action::enterEscape:
            sequenceLength_ = 0;
            break;
        case Action::enterControlSequence:
            parameters_.clear();
            nonStandard_ = false;
            break;
        case Action::drop:
        case Action::ignore:
            break;
        case Action::parameterDigit:
            parameters_.digit(byte);
            break;
        case Action::parameterSeparator:
            // Parameters past the limit are read and ignored; the first ones still count.
            parameters_.separator();
            break;
        case Action::markNonStandard:
            nonStandard_ = true;
            break;
        case Action::dispatchControlSequence:
            if (!nonStandard_) executor_.dispatchControlSequence(byte, parameters_.values());
            break;
        case Action::reread:
            feed(byte);
            break;
    }
}

}  // namespace zem
