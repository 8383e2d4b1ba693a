#pragma once
// How a terminal encodes the characters beyond ASCII, both ways: the keys it sends and the glyphs
// it is sent.

#include <cstdint>
#include <string_view>

namespace zem {

enum class TextEncoding : std::uint8_t {
    utf8,
    // One byte a character, the terminal showing code page 437's glyph for every byte.
    codePage437,
    // One byte a character in another code page, or one not known: there bytes 80h-9Fh may be
    // C1 controls that the terminal obeys.
    singleByte,
};

// The encoding a locale's character set, as nl_langinfo(CODESET) names it, stands for.
constexpr TextEncoding encodingOfCharacterSet(std::string_view characterSet) {
    if (characterSet == "UTF-8") return TextEncoding::utf8;
    if (characterSet == "CP437" || characterSet == "IBM437") return TextEncoding::codePage437;
    return TextEncoding::singleByte;
}

}  // namespace zem
