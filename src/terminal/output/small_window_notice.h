#pragma once
// What a window too small for the 80 x 25 screen shows at its top left, over the part of the
// screen that fits: the size the screen needs and the window's own, said as fully as the
// window's width allows, on one line or on two.

#include <string>
#include <vector>

namespace zem {

struct TerminalSize;

// The notice's lines, one a row from the top; none when the window holds the whole screen.
std::vector<std::string> smallWindowNotice(const TerminalSize& size);

}  // namespace zem
