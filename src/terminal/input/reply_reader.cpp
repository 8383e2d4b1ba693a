#include "terminal/input/reply_reader.h"

namespace zem {
namespace {

using Kind = TerminalReply::Kind;

// The answers in the form of a control sequence that no key has: each by its private marker,
// intermediate and final byte.
struct SequenceAnswer {
    std::uint8_t privateMarker;
    std::uint8_t intermediate;
    std::uint8_t final;
    Kind kind;
};

constexpr SequenceAnswer SequenceAnswers[] = {
    {'?', 0, 'c', Kind::deviceAttributes},           // DA: CSI ? Ps ; ... c
    {'>', 0, 'c', Kind::secondaryDeviceAttributes},  // DA2: CSI > Pp ; Pv ; Pc c
    {'?', '$', 'y', Kind::modeReport},               // DECRPM: CSI ? Pd ; Ps $ y
};

bool isCursorPositionReport(const InputControlSequence& sequence, int awaitedRow) {
    // CPR: CSI Pr ; Pc R
    return sequence.introducer == SequenceIntroducer::controlSequence && sequence.privateMarker == 0 &&
           sequence.intermediate == 0 && sequence.final == 'R' && sequence.parameters.size() == 2 &&
           sequence.parameters[0] == awaitedRow;
}

}  // namespace

TerminalReply replyIn(CommandStringKind kind, std::string_view body) {
    const TerminalReply::Kind replyKind = kind == CommandStringKind::deviceControlString
                                              ? TerminalReply::Kind::deviceControlString
                                              : TerminalReply::Kind::operatingSystemCommand;
    return {replyKind, std::string(body)};
}

std::optional<TerminalReply> replyIn(const InputControlSequence& sequence, std::optional<int> awaitedCursorRow) {
    if (sequence.introducer != SequenceIntroducer::controlSequence) return std::nullopt;
    for (const SequenceAnswer& answer : SequenceAnswers) {
        if (sequence.privateMarker == answer.privateMarker && sequence.intermediate == answer.intermediate &&
            sequence.final == answer.final) {
            return TerminalReply{answer.kind, std::string(sequence.parameterText)};
        }
    }
    if (awaitedCursorRow && isCursorPositionReport(sequence, *awaitedCursorRow)) {
        return TerminalReply{Kind::cursorPosition, std::string(sequence.parameterText)};
    }
    return std::nullopt;
}

}  // namespace zem
