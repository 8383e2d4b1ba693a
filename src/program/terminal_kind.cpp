#include "program/terminal_kind.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace zem {
namespace {

// Terminals without cursor addressing, by the TERM they set, known without their terminfo
// entries: a dumb terminal is what editors' shell windows and bare serial lines declare.
constexpr std::string_view TerminalsThatCannotMoveTheCursor[] = {"dumb"};

}  // namespace

std::optional<TerminalRefusal> refusalOfTerminal(const char* term, std::optional<bool> placesTheCursor) {
    if (term == nullptr || *term == '\0') return TerminalRefusal::kindUnknown;
    const std::string_view name = term;
    const bool knownDumb =
        std::find(std::begin(TerminalsThatCannotMoveTheCursor), std::end(TerminalsThatCannotMoveTheCursor), name) !=
        std::end(TerminalsThatCannotMoveTheCursor);
    if (!knownDumb && placesTheCursor.value_or(true)) return std::nullopt;
    return TerminalRefusal::cannotMoveTheCursor;
}

}  // namespace zem
