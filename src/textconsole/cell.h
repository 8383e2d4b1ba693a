#pragma once
// One text screen cell, laid out as in the adapter's memory: the character, then its attribute.

#include <cstdint>

namespace zem {

struct Cell {
    std::uint8_t character;
    // Bits 0-3 foreground colour 0-15, bits 4-6 background 0-7, bit 7 blink.
    std::uint8_t attribute;

    friend bool operator==(const Cell&, const Cell&) = default;
};

static_assert(sizeof(Cell) == 2, "a row of cells must go to the screen as one block");

inline constexpr int ScreenColumns = 80;
inline constexpr int ScreenRows = 25;
inline constexpr std::uint8_t BlinkBit = 0x80;

// The parts of an attribute byte.
constexpr int foregroundOf(std::uint8_t attribute) { return attribute & 0x0F; }
constexpr int backgroundOf(std::uint8_t attribute) { return (attribute >> 4) & 0x07; }
constexpr bool blinks(std::uint8_t attribute) { return (attribute & BlinkBit) != 0; }

}  // namespace zem
