#pragma once
// Captions typed one character at a time, each cell animated before its character shows.

#include <string_view>

#include "textconsole/text_console.h"

namespace zem {

// Each cell blanked twice, 40 ms each: 80 ms a character.
void typeSlowly(TextConsole& console, std::string_view caption);
// A bar spins two turns in each cell, which is then blanked: 110 ms a character.
void typeWithSpinner(TextConsole& console, std::string_view caption);

}  // namespace zem
