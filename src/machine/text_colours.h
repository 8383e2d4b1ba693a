#pragma once
// The PC's 16 text colours: which DAC register shows each, the colours as the screen shows them,
// and how the PC's numbering of them meets ANSI's.

#include <array>
#include <cstdint>

#include "machine/vga_dac.h"
#include "textconsole/dac_colours.h"

namespace zem {

// The attribute controller's palette registers in the 16-colour text modes, which nothing
// changes: text colour n is shown by DAC register AttributePalette[n].
inline constexpr std::array<std::uint8_t, TextColourCount> AttributePalette = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

// The text colours as the screen shows them now.
TextPalette textPaletteOf(const VgaDac& dac);

// PC colour 1 is blue and 4 red, ANSI colour 1 red and 4 blue: the orders differ by a swap of
// bits 0 and 2 (bit 3, bright, stays), and the swap undoes itself, so it takes a colour either way.
constexpr int swapPcAnsiColourOrder(int colour) { return (colour & 0x0A) | (colour & 1) << 2 | (colour & 4) >> 2; }

}  // namespace zem
