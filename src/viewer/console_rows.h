#pragma once
// An answer as the DOS console shows the file when it is copied to the screen: every byte
// lands at the cursor and nothing is ever erased, so an erased character stays until a later
// one covers it.

#include <functional>
#include <span>
#include <vector>

#include "viewer/keystrokes.h"

namespace zem {

inline constexpr int ConsoleColumns = 80;
inline constexpr int ConsoleTabStop = 8;

using ConsoleRow = std::span<const Keystroke>;

// The rows the answer covers, each from the answer's first column (startColumn, 1-based, on
// the first row; column 1 below) to the last cell written on it. The console's own moves:
// an erase goes one column left but never past column 1; a typed line end, CR LF in the
// file, goes to column 1 of the next row; TAB writes spaces up to the next stop of 8; a
// character in column 80 sends the cursor to the next row. Other control bytes take a cell.
//
// The cursor never goes back up, so each row is handed on as soon as the cursor leaves it:
// an answer of many line ends needs no more than one row at a time.
void forEachConsoleRow(const std::vector<Keystroke>& keystrokes, int startColumn,
                       const std::function<void(ConsoleRow)>& onRow);

std::vector<std::vector<Keystroke>> consoleRows(const std::vector<Keystroke>& keystrokes, int startColumn);

}  // namespace zem
