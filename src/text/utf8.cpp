/*
 * Converts between Unicode characters and UTF-8 bytes. Decoding a text repeatedly measures and
 * checks the sequence at its front, so malformed input becomes replacement characters and never
 * stops the loop. Encoding is separate and picks the byte count from the character's size.
 */
#include "text/utf8.h"

namespace zem {
namespace {

constexpr char32_t LastCharacter = 0x10FFFF;
constexpr char32_t FirstSurrogate = 0xD800;
constexpr char32_t LastSurrogate = 0xDFFF;
// Indexed by length: anything below is an overlong form of a shorter one.
constexpr char32_t SmallestOfLength[] = {0, 0, 0x80, 0x800, 0x10000};

// Gives 0 for a continuation byte (80h-BFh) and for F8h-FFh. C0h, C1h and F5h-F7h still get a
// length here; the range check on the decoded value refuses them.
std::size_t lengthFromLead(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 0;
}

}  // namespace

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Returns 0 for empty, cut-off or malformed text, and then leaves `character` untouched.
std::size_t wellFormedUtf8Length(std::string_view text, char32_t& character) {
    if (text.empty()) return 0;
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t length = lengthFromLead(lead);
    if (length == 0 || length > text.size()) return 0;
    if (length == 1) {
        character = lead;
        return 1;
    }
    // The mask drops the length bits: for C3h A9h, C3h & 1Fh is 3, and (3 << 6) | 29h gives E9h,
    // é.
    char32_t c = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[k]);
        if ((next & 0xC0) != 0x80) return 0;
        c = (c << 6) | (next & 0x3F);
    }
    if (c < SmallestOfLength[length] || c > LastCharacter || (c >= FirstSurrogate && c <= LastSurrogate)) return 0;
    character = c;
    return length;
}

std::vector<char32_t> decodeUtf8(std::string_view text) {
    std::vector<char32_t> result;
    while (!text.empty()) {
        char32_t c = 0;
        const std::size_t length = wellFormedUtf8Length(text, c);
        result.push_back(length == 0 ? U'\uFFFD' : c);
        // Skipping one byte after a failure lets a good character behind it survive: E2h 82h 41h
        // gives two U+FFFD, then A.
        text.remove_prefix(length == 0 ? 1 : length);
    }
    return result;
}

}  // namespace zem
