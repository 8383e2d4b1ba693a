#pragma once
// The terminal's answers to the program's queries, as the input reader finds them among what
// the terminal sends: OSC and DCS strings, the device attributes (DA), and the state of a
// private mode (DECRPM).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "terminal/input_sequence_reader.h"

namespace zem {

struct TerminalReply {
    enum class Kind : std::uint8_t {
        operatingSystemCommand,  // ESC ] ... ST, the text between
        deviceControlString,     // ESC P ... ST, the text between
        deviceAttributes,        // ESC [ ? ... c, the parameters
        modeReport,              // ESC [ ? mode ; state $ y (DECRPM), the parameters
    };
    Kind kind;
    std::string body;

    friend bool operator==(const TerminalReply&, const TerminalReply&) = default;
};

// A terminal sends strings only as answers.
TerminalReply replyIn(CommandStringKind kind, std::string_view body);
// The answer a control sequence gives, if it is one; a key is none.
std::optional<TerminalReply> replyIn(const InputControlSequence& sequence);

}  // namespace zem
