#pragma once
// The terminal's answers to the program's queries, as the input reader finds them among what
// the terminal sends: OSC and DCS strings, the device attributes (DA), mode reports and a
// cursor position report. Which of them answer a question still owed, and what they say, is
// the inquiry's to judge (inquiry.h).

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "terminal/input/sequence_reader.h"

namespace zem {

struct TerminalReply {
    enum class Kind : std::uint8_t {
        operatingSystemCommand,     // ESC ] ... ST, the text between
        deviceControlString,        // ESC P ... ST, the text between
        deviceAttributes,           // ESC [ ? ... c, the parameters
        secondaryDeviceAttributes,  // ESC [ > ... c, the parameters
        modeReport,                 // ESC [ ? mode ; state $ y, the parameters
        cursorPosition,             // ESC [ row ; column R, the parameters
    };
    Kind kind;
    std::string body;

    friend bool operator==(const TerminalReply&, const TerminalReply&) = default;
};

// The answers the terminal still owes, as the inquiry that asked for them knows.
struct AwaitedAnswers {
    std::chrono::milliseconds until;  // given up then
    std::optional<int> cursorRow;     // a cursor position report is owed, for this row
};

// A terminal sends strings only as answers.
TerminalReply replyIn(CommandStringKind kind, std::string_view body);
// The answer a control sequence gives, if it is one; a key is none. A cursor position report
// has the form of a key with modifiers (ESC [ 1 ; 5 R is Ctrl+F3), so it is one only while a
// report is awaited, and only for the row it is awaited on.
std::optional<TerminalReply> replyIn(const InputControlSequence& sequence, std::optional<int> awaitedCursorRow);

}  // namespace zem
