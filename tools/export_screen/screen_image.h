#pragma once
// One moment of the text screen as a person sees it: the 80 x 25 cells, the 16 text colours as
// the DAC shows them right then, and the cursor.

#include <array>
#include <cstdint>

#include "console/machine_console.h"
#include "machine/cell.h"

namespace zem {

struct ScreenColour {
    std::uint8_t red;  // 0-255
    std::uint8_t green;
    std::uint8_t blue;
};

struct ScreenImage {
    std::array<Cell, ScreenColumns * ScreenRows> cells{};
    std::array<ScreenColour, 16> colours{};  // indexed by text colour
    CursorPosition cursor{};
    bool cursorVisible = false;

    const Cell& cell(int column, int row) const {
        return cells[static_cast<std::size_t>((row - 1) * ScreenColumns + (column - 1))];
    }
};

// The DAC's 6-bit intensity as an 8-bit one, rounded.
inline std::uint8_t eightBitIntensity(std::uint8_t sixBit) {
    return static_cast<std::uint8_t>((sixBit * 255 + 31) / 63);
}

ScreenImage captureScreen(const MachineConsole& console);

}  // namespace zem
