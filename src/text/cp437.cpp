#include "text/cp437.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace zem {
namespace {

constexpr std::array<char32_t, 256> Cp437Glyphs = {
    U'\u0000', U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',  // 00: · ☺ ☻ ♥ ♦ ♣ ♠ •
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',  // 08: ◘ ○ ◙ ♂ ♀ ♪ ♫ ☼
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',  // 10: ► ◄ ↕ ‼ ¶ § ▬ ↨
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',  // 18: ↑ ↓ → ← ∟ ↔ ▲ ▼
    U'\u0020', U'\u0021', U'\u0022', U'\u0023', U'\u0024', U'\u0025', U'\u0026', U'\u0027',  // 20:   ! " # $ % & '
    U'\u0028', U'\u0029', U'\u002A', U'\u002B', U'\u002C', U'\u002D', U'\u002E', U'\u002F',  // 28: ( ) * + , - . /
    U'\u0030', U'\u0031', U'\u0032', U'\u0033', U'\u0034', U'\u0035', U'\u0036', U'\u0037',  // 30: 0 1 2 3 4 5 6 7
    U'\u0038', U'\u0039', U'\u003A', U'\u003B', U'\u003C', U'\u003D', U'\u003E', U'\u003F',  // 38: 8 9 : ; < = > ?
    U'\u0040', U'\u0041', U'\u0042', U'\u0043', U'\u0044', U'\u0045', U'\u0046', U'\u0047',  // 40: @ A B C D E F G
    U'\u0048', U'\u0049', U'\u004A', U'\u004B', U'\u004C', U'\u004D', U'\u004E', U'\u004F',  // 48: H I J K L M N O
    U'\u0050', U'\u0051', U'\u0052', U'\u0053', U'\u0054', U'\u0055', U'\u0056', U'\u0057',  // 50: P Q R S T U V W
    U'\u0058', U'\u0059', U'\u005A', U'\u005B', U'\u005C', U'\u005D', U'\u005E', U'\u005F',  // 58: X Y Z [ \ ] ^ _
    U'\u0060', U'\u0061', U'\u0062', U'\u0063', U'\u0064', U'\u0065', U'\u0066', U'\u0067',  // 60: ` a b c d e f g
    U'\u0068', U'\u0069', U'\u006A', U'\u006B', U'\u006C', U'\u006D', U'\u006E', U'\u006F',  // 68: h i j k l m n o
    U'\u0070', U'\u0071', U'\u0072', U'\u0073', U'\u0074', U'\u0075', U'\u0076', U'\u0077',  // 70: p q r s t u v w
    U'\u0078', U'\u0079', U'\u007A', U'\u007B', U'\u007C', U'\u007D', U'\u007E', U'\u2302',  // 78: x y z { | } ~ ⌂
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',  // 80: Ç ü é â ä à å ç
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',  // 88: ê ë è ï î ì Ä Å
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',  // 90: É æ Æ ô ö ò û ù
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',  // 98: ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',  // A0: á í ó ú ñ Ñ ª º
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',  // A8: ¿ ⌐ ¬ ½ ¼ ¡ « »
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',  // B0: ░ ▒ ▓ │ ┤ ╡ ╢ ╖
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',  // B8: ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',  // C0: └ ┴ ┬ ├ ─ ┼ ╞ ╟
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',  // C8: ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',  // D0: ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',  // D8: ╪ ┘ ┌ █ ▄ ▌ ▐ ▀
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',  // E0: α ß Γ π Σ σ µ τ
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',  // E8: Φ Θ Ω δ ∞ φ ε ∩
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',  // F0: ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',  // F8: ° ∙ · √ ⁿ ² ■ ·
};

// Bytes 80h-9Fh, code page 437's accented letters and currency signs, as the ASCII letter or
// sign each looks most like: Ç ü é â ä à å ç ê ë è ï î ì Ä Å É æ Æ ô ö ò û ù ÿ Ö Ü ¢ £ ¥ ₧ ƒ.
constexpr std::string_view C1RangeLookalikes = "CueaaaaceeeiiiAAEaAooouuyOUcLYPf";
constexpr std::uint8_t FirstC1 = 0x80;
constexpr std::uint8_t LastC1 = 0x9F;
static_assert(C1RangeLookalikes.size() == LastC1 - FirstC1 + 1);

// Sorted (character, byte) pairs for the reverse lookup, built once.
using ReverseEntry = std::pair<char32_t, std::uint8_t>;

std::array<ReverseEntry, 256> buildReverseTable() {
    std::array<ReverseEntry, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        table[static_cast<std::size_t>(byte)] = {Cp437Glyphs[static_cast<std::size_t>(byte)],
                                                 static_cast<std::uint8_t>(byte)};
    }
    std::sort(table.begin(), table.end());
    return table;
}

}  // namespace

char32_t unicodeForCp437(std::uint8_t byte) { return Cp437Glyphs[byte]; }

std::uint8_t outsideC1Range(std::uint8_t byte) {
    if (byte < FirstC1 || byte > LastC1) return byte;
    return static_cast<std::uint8_t>(C1RangeLookalikes[byte - FirstC1]);
}

std::optional<std::uint8_t> cp437ForUnicode(char32_t character) {
    static const std::array<ReverseEntry, 256> reverse = buildReverseTable();
    if (character == U'\u0000') return std::nullopt;  // 00h is a blank cell, not a character
    auto found = std::lower_bound(reverse.begin(), reverse.end(), ReverseEntry{character, 0});
    if (found == reverse.end() || found->first != character) return std::nullopt;
    return found->second;
}

}  // namespace zem
