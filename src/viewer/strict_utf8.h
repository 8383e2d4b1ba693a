#pragma once
// UTF-8 read strictly, for text that comes from outside the file, such as file names: only
// well-formed characters count, so that what is passed on as UTF-8 is UTF-8.

#include <cstddef>
#include <string_view>

namespace zem {

// The length of the well-formed UTF-8 character that text starts with, with the character in
// `character`; 0 when there is none (text empty, a stray byte, an overlong form, a surrogate, a
// value past U+10FFFF, or a character cut short).
std::size_t wellFormedUtf8Length(std::string_view text, char32_t& character);

}  // namespace zem
