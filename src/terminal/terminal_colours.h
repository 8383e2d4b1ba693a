#pragma once
// How the PC's colours reach a terminal: which palette register shows a text colour, the
// order in which ANSI numbers the colours, the DAC's 6-bit values in 8 bits, and the nearest
// colour of the 256-colour set.

#include <array>
#include <cstdint>

#include "machine/vga_dac.h"

namespace zem {

inline constexpr int TextColours = 16;

// The attribute controller's palette registers in the colour text modes, which nothing
// changes: text colour n is shown by DAC register AttributePalette[n].
inline constexpr std::array<std::uint8_t, TextColours> AttributePalette = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

// The DAC colours of the 16 text colours as the screen shows them now.
using TextPalette = std::array<DacColour, TextColours>;
TextPalette textPaletteOf(const VgaDac& dac);

// PC colour 1 is blue and 4 red, ANSI colour 1 red and 4 blue: bits 0 and 2 swap, bit 3 stays.
constexpr int ansiColourFor(int pcColour) { return (pcColour & 0x0A) | (pcColour & 1) << 2 | (pcColour & 4) >> 2; }

// A 6-bit DAC value as 0-255: (v x 255 + 31) / 63, so 0 and 63 land on 0 and 255.
constexpr std::uint8_t eightBitLevel(std::uint8_t sixBitValue) {
    return static_cast<std::uint8_t>((sixBitValue * 255 + 31) / 63);
}

struct Rgb8 {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;

    friend bool operator==(const Rgb8&, const Rgb8&) = default;
};

constexpr Rgb8 rgb8Of(DacColour colour) {
    return {eightBitLevel(colour.red), eightBitLevel(colour.green), eightBitLevel(colour.blue)};
}

// The nearest of the 240 fixed colours 16-255 (colour cube and grey ramp); entries 0-15 are
// the terminal's theme and could be anything.
std::uint8_t nearestFixedColour(Rgb8 colour);

}  // namespace zem
