#pragma once
// Plays an answering terminal (answering_terminals.h) to what a program writes: tells a query
// from a setting, follows the cursor as far as a report of it needs, and gives that terminal's
// answer to each query it answers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "testbed/answering_terminals.h"
#include "testbed/output_scanner.h"

namespace zem::testbed {

// Whether the sequence asks the terminal for a report, answered or not.
bool isQuery(const EscapeSequence& sequence);

// An entry of xterm's default palette as a terminal reports it, 16 bits a channel:
// "rgb:cdcd/0000/0000".
std::string reportedColour(int entry);

class TerminalAnswerer {
public:
    explicit TerminalAnswerer(const AnsweringTerminal& terminal) : terminal_(terminal) {}

    // A byte of text moves the cursor on a cell, but for the rest of a character where the
    // terminal decodes UTF-8; a character of ambiguous width two where the terminal draws them
    // wide.
    void text(std::uint8_t byte);
    // The terminal's answer to the sequence; none where it asks nothing or the terminal gives
    // none. A cursor placement is followed.
    std::optional<std::string> answer(const EscapeSequence& sequence);

private:
    AnsweringTerminal terminal_;
    int row_ = 1;
    int column_ = 1;
    // The character whose UTF-8 bytes are being read, and how many are still to come.
    char32_t character_ = 0;
    int continuations_ = 0;
};

// The answers to every query in `written`, in order.
std::string answersTo(const AnsweringTerminal& terminal, std::string_view written);

}  // namespace zem::testbed
