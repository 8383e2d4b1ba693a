#pragma once
// UTF-8 encoding and decoding for the tools and presenters that show code page 437 text.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zem {

void appendUtf8(std::string& out, char32_t character);

// The length of the well-formed UTF-8 character that text starts with, with the character in
// `character`; 0 when there is none (text empty, a stray byte, an overlong form, a surrogate, a
// value past U+10FFFF, or a character cut short). Text from outside (file names, a terminal)
// passes on as UTF-8 only when it is UTF-8.
std::size_t wellFormedUtf8Length(std::string_view text, char32_t& character);

// Decodes a whole string; each byte that starts no well-formed character becomes U+FFFD.
std::vector<char32_t> decodeUtf8(std::string_view text);

}  // namespace zem
