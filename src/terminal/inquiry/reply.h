#pragma once
// The terminal's answers to the program's queries, as the keys' reader finds them among what
// the terminal sends (input/reply_reader.h): OSC and DCS strings, the device attributes (DA),
// mode reports and a cursor position report. Which of them answer a question still owed, and
// what they say, is the inquiry's to judge (inquiry.h).

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// Whether what has come of an answer so far may still be one that begins with `prefix`: shorter,
// a start of it; longer, begun by it.
constexpr bool mayBeginWith(std::string_view text, std::string_view prefix) {
    return text.size() < prefix.size() ? prefix.starts_with(text) : text.starts_with(prefix);
}

}  // namespace zem
