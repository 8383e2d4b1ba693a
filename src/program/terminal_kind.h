#pragma once
// Whether the screen can be drawn on the terminal that TERM names. A terminal that cannot move
// its cursor (a dumb terminal, or one whose terminfo entry does not say how), or one of no
// known kind (TERM unset or empty), would show the pictures as a stream of escape sequences;
// the program refuses it before anything is opened or drawn, and says how to run instead
// (terminalRefusalMessage in program/messages.h): with the keys on a pipe and standard output
// elsewhere.

#include <cstdint>
#include <optional>

namespace zem {

enum class TerminalRefusal : std::uint8_t { kindUnknown, cannotMoveTheCursor };

// Why the screen cannot be drawn on such a terminal; none when it can. `term` is TERM's value,
// null when it is not set; `placesTheCursor` what its terminfo entry says, none when it has none.
std::optional<TerminalRefusal> refusalOfTerminal(const char* term, std::optional<bool> placesTheCursor);

}  // namespace zem
