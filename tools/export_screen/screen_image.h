#pragma once
// One moment of the text screen as a person sees it: the 80 x 25 cells, the 16 text colours as
// the DAC shows them right then, and the cursor.

#include <array>
#include <cstdint>

#include "console/machine_console.h"
#include "machine/text_colours.h"
#include "terminal/output/colours.h"
#include "textconsole/cell.h"

namespace zem {

struct ScreenImage {
    std::array<Cell, ScreenColumns * ScreenRows> cells{};
    std::array<Rgb24, TextColourCount> colours{};  // indexed by text colour
    CursorPosition cursor{};
    bool cursorVisible = false;

    const Cell& cell(int column, int row) const {
        return cells[static_cast<std::size_t>((row - 1) * ScreenColumns + (column - 1))];
    }
};

ScreenImage captureScreen(const MachineConsole& console);

}  // namespace zem
