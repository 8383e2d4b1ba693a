#pragma once
// Code page 437, the character set of every cell, picture, caption and file byte.

#include <cstdint>
#include <optional>

namespace zem {

// The glyph the PC shows for a byte, as a Unicode scalar. 00h maps to U+0000, which
// a presenter shows as a blank; 01h-1Fh and 7Fh are their screen glyphs, not controls.
char32_t unicodeForCp437(std::uint8_t byte);

// For a terminal of another code page, which may obey bytes 80h-9Fh as C1 controls: each of
// them as the ASCII letter or sign its glyph looks most like (Ç as C, £ as L); any other byte
// as it is.
std::uint8_t outsideC1Range(std::uint8_t byte);

// The byte that shows a Unicode character, if code page 437 has it. U+0020 gives 20h
// (never 00h), and U+00A0 gives FFh.
std::optional<std::uint8_t> cp437ForUnicode(char32_t character);

}  // namespace zem
