#pragma once
// The PC's colours in the form terminals (and pictures) take: 8 bits a channel, 24 in all, and
// the nearest colour of the 256-colour set.

#include <cstdint>

#include "machine/vga_dac.h"

namespace zem {

// A 6-bit DAC value as 0-255: (v x 255 + 31) / 63, so 0 and 63 land on 0 and 255.
constexpr std::uint8_t eightBitLevel(std::uint8_t sixBitValue) {
    return static_cast<std::uint8_t>((sixBitValue * 255 + 31) / 63);
}

// A colour with 8 bits a channel: what "#rrggbb", 38;2 and a picture's pixels are made of.
struct Rgb24 {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;

    friend bool operator==(const Rgb24&, const Rgb24&) = default;
};

constexpr Rgb24 rgb24Of(RgbTriple colour) {
    return {eightBitLevel(colour.red), eightBitLevel(colour.green), eightBitLevel(colour.blue)};
}

// The nearest of the 240 fixed colours 16-255 (colour cube and grey ramp); entries 0-15 are
// the terminal's theme and could be anything.
std::uint8_t nearestFixedColour(Rgb24 colour);

}  // namespace zem
