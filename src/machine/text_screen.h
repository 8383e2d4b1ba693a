#pragma once
// The 80 x 25 cell memory and the one cursor that both the cursor moves and standard output use.

#include <array>
#include <cstdint>
#include <span>

#include "textconsole/cell.h"
#include "textconsole/cursor_shape.h"

namespace zem {

struct CursorPosition {
    int column = 1;  // 1-80
    int row = 1;     // 1-25

    friend bool operator==(const CursorPosition&, const CursorPosition&) = default;
};

inline bool onScreen(int column, int row) {
    return column >= 1 && column <= ScreenColumns && row >= 1 && row <= ScreenRows;
}

class TextScreen {
public:
    using CellMemory = std::array<Cell, ScreenColumns * ScreenRows>;

    TextScreen();

    const Cell& cell(int column, int row) const { return cells_[index(column, row)]; }
    void setCell(int column, int row, Cell cell) {
        cells_[index(column, row)] = cell;
        ++changeCount_;
    }
    std::span<const Cell> cells() const { return cells_; }
    void setCells(const CellMemory& cells) {
        cells_ = cells;
        ++changeCount_;
    }
    // Moves on with every write to the cells, so that a presenter can skip a screen that
    // nothing has touched since it last looked.
    std::uint64_t changeCount() const { return changeCount_; }

    CursorPosition cursor() const { return cursor_; }
    // Off-screen positions are ignored.
    void moveCursor(CursorPosition position);
    CursorShape cursorShape() const { return shape_; }
    void setCursorShape(CursorShape shape) { shape_ = shape; }

    void fill(Cell blank);
    // Clears columns from..80 of a row.
    void eraseRowFrom(int column, int row, Cell blank);
    // Moves every row up by one and blanks row 25.
    void scrollUp(Cell blank);

private:
    static std::size_t index(int column, int row) {
        return static_cast<std::size_t>((row - 1) * ScreenColumns + (column - 1));
    }

    CellMemory cells_{};
    std::uint64_t changeCount_ = 0;
    CursorPosition cursor_{};
    CursorShape shape_ = CursorShape::normal;
};

}  // namespace zem
