#pragma once
// A model of the terminal the program draws on: a grid of glyphs with their colours, the
// cursor and the 256-entry palette, kept up from the program's output as xterm would act on
// it. Tests read the program's frames through it; the benchmark replays a recorded run through
// it to see where the colours move. Only what changes a glyph or a colour is modelled: other
// renditions, modes and titles pass by.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "testbed/output_scanner.h"
#include "testbed/xterm_palette.h"

namespace zem::testbed {

struct CellColour {
    enum class Kind : std::uint8_t { terminalDefault, indexed, direct };
    Kind kind = Kind::terminalDefault;
    std::uint8_t index = 0;
    Rgb rgb{};

    friend bool operator==(const CellColour&, const CellColour&) = default;
};

// One cell as a viewer sees it; a colour is none where the cell shows the terminal's own
// default, which no palette change touches.
struct ShownCell {
    char32_t glyph = U' ';
    std::optional<Rgb> foreground;
    std::optional<Rgb> background;

    friend bool operator==(const ShownCell&, const ShownCell&) = default;
};

struct ModelCursor {
    int column = 1;  // 1-based
    int row = 1;

    friend bool operator==(const ModelCursor&, const ModelCursor&) = default;
};

class ScreenModel final : public ScannerSink {
public:
    ScreenModel(int columns, int rows);

    void text(std::uint8_t byte) override;
    void control(std::uint8_t byte) override;
    void sequence(const EscapeSequence& sequence) override;

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    ModelCursor cursor() const { return {column_ + 1, row_ + 1}; }
    Rgb paletteEntry(int index) const { return palette_[static_cast<std::size_t>(index)]; }

    // 1-based, column first.
    ShownCell shown(int column, int row) const;
    // Every cell, row by row.
    void shownCells(std::vector<ShownCell>& cells) const;

private:
    struct Cell {
        char32_t glyph = U' ';
        CellColour foreground;
        CellColour background;
    };

    void put(char32_t glyph);
    void lineFeed();
    void erase(int fromColumn, int fromRow, int toColumn, int toRow);
    void controlSequence(const EscapeSequence& sequence);
    void selectGraphicRendition(std::string_view parameters);
    void commandString(const EscapeSequence& sequence);
    void moveTo(int column, int row);
    void reset();
    std::optional<Rgb> resolve(const CellColour& colour) const;
    Cell& at(int column, int row) { return cells_[static_cast<std::size_t>(row * columns_ + column)]; }
    const Cell& at(int column, int row) const { return cells_[static_cast<std::size_t>(row * columns_ + column)]; }

    int columns_;
    int rows_;
    std::vector<Cell> cells_;
    std::vector<Rgb> palette_;
    int column_ = 0;  // 0-based from here on
    int row_ = 0;
    bool wrapPending_ = false;
    // What REP repeats: the last glyph put, as xterm keeps it.
    std::optional<char32_t> lastGlyph_;
    CellColour penForeground_;
    CellColour penBackground_;
    // UTF-8 being put together.
    char32_t partial_ = 0;
    int continuationsLeft_ = 0;
    std::vector<std::uint8_t> partialBytes_;
};

}  // namespace zem::testbed
