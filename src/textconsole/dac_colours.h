#pragma once
// The colours the program reads and writes through the DAC's ports: one register's three 6-bit
// values, and the 16 text colours' values in a table indexed by text colour.

#include <array>
#include <cstdint>

namespace zem {

// One DAC register: three 6-bit intensities, each 0-63, in the order the data port takes and
// gives them.
struct RgbTriple {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;

    friend bool operator==(const RgbTriple&, const RgbTriple&) = default;
};

inline constexpr int TextColourCount = 16;

// The 16 text colours' DAC values, indexed by text colour 0-15, never by DAC register.
using TextPalette = std::array<RgbTriple, TextColourCount>;

}  // namespace zem
