#include "testbed/output_scanner.h"

#include "parsing/transition_table.h"

namespace zem::testbed {
namespace {

using State = OutputScanner::State;

enum class Action : std::uint8_t {
    print,
    execute,
    ignore,
    collect,
    enterEscape,
    enterControlSequence,
    enterCommandString,
    enterDeviceControl,
    enterOtherString,
    dispatchEscape,
    dispatchControlSequence,
    finishByBell,
    finishByStringTerminator,
    cancel,     // CAN, SUB or a byte no sequence can hold: the sequence is dropped
    cutString,  // ESC inside a string followed by anything but "\": the string is dropped
};

using Transition = parsing::Transition<State, Action>;

constexpr std::size_t StateCount = static_cast<std::size_t>(State::stringEscape) + 1;

// Within a state the first row that holds the byte decides it. The names are ECMA-48's (C0
// controls 5.2, control sequences 5.4, control strings 5.6).
constexpr Transition Transitions[] = {
    {State::ground, 0x1B, 0x1B, Action::enterEscape, State::escape},  // ESC
    {State::ground, 0x00, 0x1F, Action::execute, State::ground},      // C0 controls
    {State::ground, 0x7F, 0x7F, Action::execute, State::ground},      // DEL
    {State::ground, 0x20, 0xFF, Action::print, State::ground},        // text, UTF-8 bytes included

    {State::escape, 0x18, 0x18, Action::cancel, State::ground},                       // CAN
    {State::escape, 0x1A, 0x1A, Action::cancel, State::ground},                       // SUB
    {State::escape, 0x1B, 0x1B, Action::enterEscape, State::escape},                  // ESC starts afresh
    {State::escape, 0x00, 0x1F, Action::execute, State::escape},                      // other C0: acted on
    {State::escape, '[', '[', Action::enterControlSequence, State::controlSequence},  // CSI
    {State::escape, ']', ']', Action::enterCommandString, State::commandString},      // OSC
    {State::escape, 'P', 'P', Action::enterDeviceControl, State::otherString},        // DCS
    {State::escape, 'X', 'X', Action::enterOtherString, State::otherString},          // SOS
    {State::escape, '^', '^', Action::enterOtherString, State::otherString},          // PM
    {State::escape, '_', '_', Action::enterOtherString, State::otherString},          // APC
    {State::escape, 0x20, 0x2F, Action::collect, State::escapeIntermediate},          // intermediate
    {State::escape, 0x30, 0x7E, Action::dispatchEscape, State::ground},               // final
    {State::escape, 0x7F, 0x7F, Action::ignore, State::escape},                       // DEL
    {State::escape, 0x80, 0xFF, Action::cancel, State::ground},                       // 8-bit: no sequence

    {State::escapeIntermediate, 0x18, 0x18, Action::cancel, State::ground},               // CAN
    {State::escapeIntermediate, 0x1A, 0x1A, Action::cancel, State::ground},               // SUB
    {State::escapeIntermediate, 0x1B, 0x1B, Action::enterEscape, State::escape},          // ESC starts afresh
    {State::escapeIntermediate, 0x00, 0x1F, Action::execute, State::escapeIntermediate},  // other C0: acted on
    {State::escapeIntermediate, 0x20, 0x2F, Action::collect, State::escapeIntermediate},  // intermediate
    {State::escapeIntermediate, 0x30, 0x7E, Action::dispatchEscape, State::ground},       // final
    {State::escapeIntermediate, 0x7F, 0x7F, Action::ignore, State::escapeIntermediate},   // DEL
    {State::escapeIntermediate, 0x80, 0xFF, Action::cancel, State::ground},               // 8-bit: no sequence

    {State::controlSequence, 0x18, 0x18, Action::cancel, State::ground},                   // CAN
    {State::controlSequence, 0x1A, 0x1A, Action::cancel, State::ground},                   // SUB
    {State::controlSequence, 0x1B, 0x1B, Action::enterEscape, State::escape},              // ESC starts afresh
    {State::controlSequence, 0x00, 0x1F, Action::execute, State::controlSequence},         // other C0: acted on
    {State::controlSequence, 0x20, 0x3F, Action::collect, State::controlSequence},         // parameters, intermediates
    {State::controlSequence, 0x40, 0x7E, Action::dispatchControlSequence, State::ground},  // final
    {State::controlSequence, 0x7F, 0x7F, Action::ignore, State::controlSequence},          // DEL
    {State::controlSequence, 0x80, 0xFF, Action::cancel, State::ground},                   // 8-bit: no sequence

    {State::commandString, 0x07, 0x07, Action::finishByBell, State::ground},    // BEL ends an OSC
    {State::commandString, 0x18, 0x18, Action::cancel, State::ground},          // CAN
    {State::commandString, 0x1A, 0x1A, Action::cancel, State::ground},          // SUB
    {State::commandString, 0x1B, 0x1B, Action::ignore, State::stringEscape},    // ST, or a cut
    {State::commandString, 0x00, 0x1F, Action::ignore, State::commandString},   // other C0: ignored
    {State::commandString, 0x20, 0xFF, Action::collect, State::commandString},  // the string

    {State::otherString, 0x18, 0x18, Action::cancel, State::ground},        // CAN
    {State::otherString, 0x1A, 0x1A, Action::cancel, State::ground},        // SUB
    {State::otherString, 0x1B, 0x1B, Action::ignore, State::stringEscape},  // ST, or a cut
    {State::otherString, 0x00, 0xFF, Action::collect, State::otherString},  // the string, BEL included

    {State::stringEscape, '\\', '\\', Action::finishByStringTerminator, State::ground},  // ST
    {State::stringEscape, 0x00, 0xFF, Action::cutString, State::escape},                 // ESC starts its own
};

constexpr auto Steps = parsing::buildTransitionTable<StateCount>(Transitions);

constexpr std::string_view Bell = "\a";
constexpr std::string_view StringTerminator = "\x1B\\";

}  // namespace

void OutputScanner::scan(std::span<const std::uint8_t> bytes) {
    for (const std::uint8_t byte : bytes) step(byte);
}

void OutputScanner::scan(std::string_view bytes) {
    for (const char c : bytes) step(static_cast<std::uint8_t>(c));
}

void OutputScanner::begin(SequenceKind kind) {
    current_.kind = kind;
    current_.body.clear();
    current_.final = 0;
    current_.terminator = {};
    overlong_ = false;
}

void OutputScanner::collect(std::uint8_t byte) {
    if (current_.body.size() >= MaxSequenceBody) {
        overlong_ = true;
        return;
    }
    current_.body.push_back(static_cast<char>(byte));
}

void OutputScanner::finish(char final, std::string_view terminator) {
    current_.final = final;
    current_.terminator = terminator;
    if (!overlong_) sink_.sequence(current_);
}

void OutputScanner::step(std::uint8_t byte) {
    const auto& s = Steps(state_, byte);
    state_ = s.next;
    switch (s.action) {
        case Action::print:
            sink_.text(byte);
            break;
        case Action::execute:
            sink_.control(byte);
            break;
        case Action::ignore:
        case Action::cancel:
            break;
        case Action::collect:
            collect(byte);
            break;
        case Action::enterEscape:
            begin(SequenceKind::escape);
            break;
        case Action::enterControlSequence:
            begin(SequenceKind::controlSequence);
            break;
        case Action::enterCommandString:
            begin(SequenceKind::operatingSystemCommand);
            break;
        case Action::enterDeviceControl:
            begin(SequenceKind::deviceControlString);
            break;
        case Action::enterOtherString:
            begin(SequenceKind::otherString);
            break;
        case Action::dispatchEscape:
        case Action::dispatchControlSequence:
            finish(static_cast<char>(byte), {});
            break;
        case Action::finishByBell:
            finish(0, Bell);
            break;
        case Action::finishByStringTerminator:
            finish(0, StringTerminator);
            break;
        case Action::cutString:
            // The ESC that cut the string starts a sequence of its own, with this byte in it.
            begin(SequenceKind::escape);
            step(byte);
            break;
    }
}

}  // namespace zem::testbed
