#pragma once
// Text from outside (an argument, TERM) shown in a message: every character a terminal may act
// on as a token, C1 controls in either form among them, as zemview shows file names, so that it
// cannot act on the terminal the message goes to.

#include <string>
#include <string_view>

#include "text/visible_tokens.h"

namespace zem {

inline std::string shownText(std::string_view text) { return visibleTokens(text); }

}  // namespace zem
