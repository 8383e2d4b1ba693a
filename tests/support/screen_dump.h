#pragma once
// The emulated screen, cursor and palette written as a stored screen (tests/data/README.md):
// text a person can read in an editor, compared whole with the stored file.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "machine/text_machine.h"
#include "support/stored_files.h"
#include "text/cp437.h"
#include "text/utf8.h"

namespace zem::test_support {

// The DAC register that shows each text colour, in the attribute controller's default text-mode
// map. Written out, not taken from the program, so that a fault in its map cannot hide here.
inline constexpr int DacRegisterOfTextColour[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

inline constexpr std::string_view GlyphsBlock = "glyphs";
inline constexpr std::string_view ForegroundBlock = "foreground";
inline constexpr std::string_view BackgroundBlock = "background";
inline constexpr std::string_view PaletteBlock = "palette";

// Two comment lines that number the columns, aligned with the rows below them.
inline std::string columnRuler() {
    std::string tens = "#  |";
    std::string units = "#  |";
    for (int column = 1; column <= ScreenColumns; ++column) {
        tens += column % 10 == 0 ? static_cast<char>('0' + column / 10 % 10) : ' ';
        units += static_cast<char>('0' + column % 10);
    }
    return tens + "|\n" + units + "|\n";
}

// One block of 25 rows, each cell written by `cellText`.
template <class CellText>
std::string screenBlock(const TextMachine& machine, std::string_view name, CellText cellText) {
    std::string block = std::string(name) + "\n" + columnRuler();
    for (int row = 1; row <= ScreenRows; ++row) {
        char number[8];
        std::snprintf(number, sizeof number, "%2d |", row);
        block += number;
        for (int column = 1; column <= ScreenColumns; ++column) block += cellText(machine.screen().cell(column, row));
        block += "|\n";
    }
    return block;
}

inline std::string glyphOf(const Cell& cell) {
    std::string text;
    appendUtf8(text, cell.character == 0 ? U'\u2400' : unicodeForCp437(cell.character));
    return text;
}

inline std::string hexDigit(int value) { return std::string(1, "0123456789ABCDEF"[value & 0x0F]); }

// The screen as a stored screen holds it, under the description's comment lines.
inline std::string screenDump(const TextMachine& machine, std::string_view description) {
    std::string dump;
    for (const std::string& line : linesOf(description)) dump += "# " + line + "\n";
    dump += screenBlock(machine, GlyphsBlock, glyphOf);
    dump += screenBlock(machine, ForegroundBlock, [](const Cell& cell) { return hexDigit(cell.attribute); });
    dump += screenBlock(machine, BackgroundBlock, [](const Cell& cell) { return hexDigit(cell.attribute >> 4); });
    const CursorPosition cursor = machine.screen().cursor();
    dump += "cursor " + std::to_string(cursor.column) + " " + std::to_string(cursor.row) + " " +
            (machine.screen().cursorShape() == CursorShape::hidden ? "hidden" : "normal") + "\n";
    dump += std::string(PaletteBlock) + "\n";
    for (int colour = 0; colour < 16; ++colour) {
        const RgbTriple& c = machine.dac().colour(DacRegisterOfTextColour[colour]);
        char line[32];
        std::snprintf(line, sizeof line, "%2d  %2d %2d %2d\n", colour, c.red, c.green, c.blue);
        dump += line;
    }
    return dump;
}

inline bool isBlockName(std::string_view line) {
    return line == GlyphsBlock || line == ForegroundBlock || line == BackgroundBlock || line == PaletteBlock;
}

// Names a line of a stored screen by its block and row: "foreground row 11 (line 40)".
inline LineReport screenDumpReport() {
    LineReport report;
    report.name = [](const std::vector<std::string>& lines, std::size_t index) {
        const std::string& line = lines[index];
        std::string block;
        for (std::size_t i = index + 1; i-- > 0 && block.empty();) {
            if (isBlockName(lines[i])) block = lines[i];
        }
        // A row of a block, and a colour of the palette, start with their number.
        const std::string number = std::to_string(std::atoi(line.c_str()));
        std::string name = "comment";
        if (line.starts_with("cursor")) {
            name = "cursor";
        } else if (isBlockName(line)) {
            name = line;
        } else if (!line.starts_with('#')) {
            name = block == PaletteBlock ? "palette colour " + number : block + " row " + number;
        }
        return name + " (line " + std::to_string(index + 1) + ")";
    };
    return report;
}

}  // namespace zem::test_support
