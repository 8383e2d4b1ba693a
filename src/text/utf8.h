#pragma once
// UTF-8 encoding and decoding for the tools and presenters that show code page 437 text.

#include <string>
#include <string_view>
#include <vector>

namespace zem {

void appendUtf8(std::string& out, char32_t character);

// Decodes a whole string; an ill-formed sequence becomes U+FFFD, one per bad byte.
std::vector<char32_t> decodeUtf8(std::string_view text);

}  // namespace zem
