#pragma once
// Applications as a table, one row each after a header row of the entries' keys: a "file"
// and a "complete" column ("yes" or "no"), the 27 final answers, then "modified", the file's
// time (empty for standard input), last so that a column read by its place still is. Rows end in CR LF and
// fields with a comma or a double quote are quoted, as RFC 4180 has it.
//
// Answers are shown as on the terminal (control bytes as "^[" and the like, never raw), since
// a table is also read by people and spreadsheets; the exact bytes are in the JSON records.
// Entries an incomplete file does not reach are empty.

#include <string>
#include <string_view>

#include "viewer/application_reader.h"
#include "viewer/file_time.h"

namespace zem {

enum class CsvCells {
    // A cell that begins with one of FormulaStarts gets a leading "'", so that a spreadsheet
    // opening the table takes an answer such as =HYPERLINK(...) for text, not a formula.
    guarded,
    // Every cell as the text view shows it, for programs that read the table.
    exact,
};

// The characters by which a spreadsheet knows a formula when a cell begins with one. TAB and CR
// are among them, though the tokens never leave them raw, since some spreadsheets drop them
// before they look.
inline constexpr std::string_view FormulaStarts = "=+-@\t\r";
inline constexpr char FormulaGuard = '\'';

std::string csvHeader();
std::string csvRow(std::string_view fileName, const ModifiedTime& modified, const Application& application,
                   CsvCells cells);

}  // namespace zem
