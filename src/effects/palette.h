#pragma once
// The 16 text colours' DAC registers: the colour map, the only two operations that touch the
// DAC, a range write, and the snapshot of the colours as the program found them.

#include <cstdint>

#include "textconsole/dac_colours.h"
#include "textconsole/text_console.h"

namespace zem {

struct PaletteSnapshot {
    TextPalette colours{};  // all zeros until captured
};

// The attribute controller's default text-mode map: 0-5 and 7 themselves, 6 to 20,
// 8-15 to 56-63; any other value unchanged.
std::int16_t dacIndexForColour(std::int16_t colour);

void writeDacEntry(TextConsole& console, std::int16_t dacIndex, const RgbTriple& triple);
void readDacEntry(TextConsole& console, std::int16_t colour, RgbTriple& triple);
// Writes colours first..last (clamped to 0-15) from the buffer; nothing when first > last.
void setPaletteRange(TextConsole& console, std::int16_t first, std::int16_t last, const TextPalette& buffer);
void capturePalette(TextConsole& console, PaletteSnapshot& snapshot);

}  // namespace zem
