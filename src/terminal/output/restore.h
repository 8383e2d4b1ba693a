#pragma once
// What puts a terminal's own settings back at the end of a run or before a stop: the palette
// entries the run set, as the terminal reported them, and the cursor's style. The terminal is
// left as the applicant had it, whatever the run did to it.

#include <string>

#include "terminal/inquiry/profile.h"

namespace zem {

// Every text colour's entry as reported; those that were not reported (or not in a form that
// can be sent back) reset to the terminal's own. Where the palette was set by the Linux
// sequence, the whole palette goes back by its reset.
void appendPaletteRestore(const TerminalProfile& profile, std::string& out);

// The style as the terminal reported it, else the terminal's own default (the user's style),
// and its blinking where that was reported.
void appendCursorStyleRestore(const TerminalProfile& profile, std::string& out);

}  // namespace zem
