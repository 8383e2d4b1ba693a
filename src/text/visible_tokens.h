#pragma once
// Text from outside (a file name, an argument, TERM) made safe to show on a terminal: every
// character a terminal may act on written out as a token, each the same way wherever such text
// is shown. C0 controls and DEL in caret form (`^[`, `^?`), C1 controls by their code point
// (`<U+009B>`), and a byte that is no part of a well-formed UTF-8 character in hex (`<9B>`), so
// that a C1 control in either form is no control once shown.

#include <string>
#include <string_view>

namespace zem {

// `tokenOn` and `tokenOff` go around each token, so that a token can be told from the same
// characters typed (reverse video on a terminal); none by default.
std::string visibleTokens(std::string_view text, std::string_view tokenOn = {}, std::string_view tokenOff = {});

// The caret form of a C0 control or DEL: ESC is `^[`, DEL `^?`.
std::string caretToken(unsigned char control);

}  // namespace zem
