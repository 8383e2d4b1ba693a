#include "program/terminal_kind.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "program/shown_text.h"

namespace zem {
namespace {

// Terminals without cursor addressing, by the TERM they set, known without their terminfo
// entries: a dumb terminal is what editors' shell windows and bare serial lines declare.
constexpr std::string_view TerminalsThatCannotMoveTheCursor[] = {"dumb"};

constexpr std::string_view HowToRunInstead =
    "zemapp: to run without a screen, give the keys on a pipe: printf 'x\\r' | zemapp > /dev/null\n";

}  // namespace

std::optional<std::string> refusalOfTerminal(const char* term, std::optional<bool> placesTheCursor) {
    if (term == nullptr || *term == '\0') {
        return "zemapp: cannot draw on this terminal: TERM is not set\n" + std::string(HowToRunInstead);
    }
    const std::string_view name = term;
    const bool knownDumb =
        std::find(std::begin(TerminalsThatCannotMoveTheCursor), std::end(TerminalsThatCannotMoveTheCursor), name) !=
        std::end(TerminalsThatCannotMoveTheCursor);
    if (!knownDumb && placesTheCursor.value_or(true)) return std::nullopt;
    return "zemapp: cannot draw on the terminal '" + shownText(name) + "', which cannot move its cursor\n" +
           std::string(HowToRunInstead);
}

}  // namespace zem
