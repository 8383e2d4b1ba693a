#pragma once
// The one rule every output of zemview keeps: no character that a terminal may act on reaches
// it as it stands. The text views and the CSV rows show such a character as a token, the JSON
// records as an escape.

#include <cstdint>

namespace zem {

// The C0 controls, DEL, and the C1 controls U+0080 to U+009F: a terminal that takes C1 in
// UTF-8 reads U+009B as the start of a control sequence, as it reads ESC [.
constexpr bool isControlCharacter(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// A byte of an answer, in code page 437: 80h to FFh are its glyphs there (80h is "Ç"), so only
// the C0 controls and DEL act on a terminal.
constexpr bool isControlByte(std::uint8_t byte) { return byte < 0x80 && isControlCharacter(byte); }

}  // namespace zem
