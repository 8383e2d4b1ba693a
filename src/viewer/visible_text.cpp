#include "viewer/visible_text.h"

#include <cstdio>

#include "text/cp437.h"
#include "text/utf8.h"

namespace zem {
namespace {

constexpr std::uint8_t FirstPrintable = 0x20;
constexpr std::uint8_t DeleteByte = 0x7F;
constexpr std::string_view ReverseVideoOn = "\x1B[7m";
constexpr std::string_view ReverseVideoOff = "\x1B[27m";
constexpr std::string_view EraseToken = "<BS>";

std::string hexByte(std::uint8_t byte) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", byte);
    return digits;
}

std::string caretToken(std::uint8_t byte) {
    const char shown = byte == DeleteByte ? '?' : static_cast<char>(byte + 0x40);
    return std::string{'^', shown};
}

void appendToken(std::string& out, std::string_view token, TokenMarking marking) {
    if (marking == TokenMarking::reverseVideo) out += ReverseVideoOn;
    out += token;
    if (marking == TokenMarking::reverseVideo) out += ReverseVideoOff;
}

// The length of the well-formed UTF-8 character that text starts with, 0 when there is none:
// overlong forms, surrogates and values past U+10FFFF are not characters.
std::size_t utf8Length(std::string_view text, char32_t& character) {
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) {
        character = lead;
        return 1;
    }
    const std::size_t length = (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || length > text.size()) return 0;
    char32_t c = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[k]);
        if ((next & 0xC0) != 0x80) return 0;
        c = (c << 6) | (next & 0x3F);
    }
    constexpr char32_t SmallestOfLength[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < SmallestOfLength[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    character = c;
    return length;
}

}  // namespace

void appendVisible(std::string& out, std::span<const Keystroke> text, TokenMarking marking) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Keystroke& key = text[i];
        if (key.part == KeyPart::erase) {
            appendToken(out, EraseToken, marking);
        } else if (key.part == KeyPart::extendedPrefix) {
            std::string token = "<" + hexByte(key.byte);
            if (i + 1 < text.size() && text[i + 1].part == KeyPart::scanCode) {
                token += " " + hexByte(text[++i].byte);
            }
            appendToken(out, token + ">", marking);
        } else if (key.byte < FirstPrintable || key.byte == DeleteByte) {
            // A scan code whose 00h was typed over shows like any other byte.
            appendToken(out, caretToken(key.byte), marking);
        } else {
            appendUtf8(out, unicodeForCp437(key.byte));
        }
    }
}

std::string visibleText(std::span<const Keystroke> text, TokenMarking marking) {
    std::string out;
    appendVisible(out, text, marking);
    return out;
}

std::string visibleFileName(std::string_view name, TokenMarking marking) {
    std::string out;
    std::size_t at = 0;
    while (at < name.size()) {
        char32_t c = 0;
        const std::size_t length = utf8Length(name.substr(at), c);
        if (length == 0) {
            appendToken(out, "<" + hexByte(static_cast<std::uint8_t>(name[at])) + ">", marking);
            ++at;
            continue;
        }
        if (c < FirstPrintable || c == DeleteByte) {
            appendToken(out, caretToken(static_cast<std::uint8_t>(c)), marking);
        } else if (c >= 0x80 && c < 0xA0) {
            char token[16];
            std::snprintf(token, sizeof token, "<U+%04X>", static_cast<unsigned>(c));
            appendToken(out, token, marking);
        } else {
            out += name.substr(at, length);
        }
        at += length;
    }
    return out;
}

}  // namespace zem
