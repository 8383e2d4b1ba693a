/*
 * Turns what the terminal sends into TerminalReply values, one overload for command strings and
 * one for control sequences, each copying the text so that the reply owns it.
 */
#include "terminal/terminal_reply.h"

namespace zem {

TerminalReply replyIn(CommandStringKind kind, std::string_view body) {
    // Any kind other than deviceControlString is taken for an OSC, so a kind added to
    // CommandStringKind needs its own case here.
    const TerminalReply::Kind replyKind = kind == CommandStringKind::deviceControlString
                                              ? TerminalReply::Kind::deviceControlString
                                              : TerminalReply::Kind::operatingSystemCommand;
    return {replyKind, std::string(body)};
}

std::optional<TerminalReply> replyIn(const InputControlSequence& sequence) {
    // DA: CSI ? Ps ; ... c, the primary device attributes.
    if (sequence.introducer == SequenceIntroducer::controlSequence && sequence.privateMarker == '?' &&
        sequence.intermediate == 0 && sequence.final == 'c') {
        return TerminalReply{TerminalReply::Kind::deviceAttributes, std::string(sequence.parameterText)};
    }
    // DECRPM: CSI ? Pd ; Ps $ y, a private mode's state.
    if (sequence.introducer == SequenceIntroducer::controlSequence && sequence.privateMarker == '?' &&
        sequence.intermediate == '$' && sequence.final == 'y') {
        // The '$' is required: the same sequence without it falls through to nullopt.
        return TerminalReply{TerminalReply::Kind::modeReport, std::string(sequence.parameterText)};
    }
    return std::nullopt;
}

}  // namespace zem
