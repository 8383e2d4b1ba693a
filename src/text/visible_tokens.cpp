/*
 * Walks the text one UTF-8 character at a time, copying it through or putting a token in place of
 * a control or a malformed byte.
 */
#include "text/visible_tokens.h"

#include <cstdio>

#include "text/utf8.h"

namespace zem {
namespace {

constexpr unsigned char DeleteByte = 0x7F;
constexpr char32_t FirstC1 = 0x80;
constexpr char32_t PastC1 = 0xA0;

std::string hexToken(unsigned char byte) {
    char token[8];
    std::snprintf(token, sizeof token, "<%02X>", byte);
    return token;
}

std::string codePointToken(char32_t c) {
    // Even eight hex digits fit: with `<U+`, `>` and the NUL they take 13 bytes.
    char token[16];
    std::snprintf(token, sizeof token, "<U+%04X>", static_cast<unsigned>(c));
    return token;
}

}  // namespace

std::string caretToken(unsigned char control) {
    // Adding 40h turns ESC, 1Bh, into 5Bh, '['; DEL would give BFh, outside ASCII, so it has its
    // own case.
    const char shown = control == DeleteByte ? '?' : static_cast<char>(control + 0x40);
    return std::string{'^', shown};
}

std::string visibleTokens(std::string_view text, std::string_view tokenOn, std::string_view tokenOff) {
    std::string out;
    const auto token = [&](const std::string& shown) {
        out += tokenOn;
        out += shown;
        out += tokenOff;
    };
    std::size_t at = 0;
    while (at < text.size()) {
        char32_t c = 0;
        const std::size_t length = wellFormedUtf8Length(text.substr(at), c);
        // Moving on by a single byte lets the next one start a character: a lone 9Bh becomes
        // `<9B>`, while C2h 9Bh decodes to U+009B and becomes `<U+009B>`.
        if (length == 0) {
            token(hexToken(static_cast<unsigned char>(text[at])));
            ++at;
            continue;
        }
        if (c < 0x20 || c == DeleteByte) {
            token(caretToken(static_cast<unsigned char>(c)));
        } else if (c >= FirstC1 && c < PastC1) {
            token(codePointToken(c));
        } else {
            out += text.substr(at, length);
        }
        at += length;
    }
    return out;
}

}  // namespace zem
