#pragma once
// A pile of applications at a glance, one line each: the file, when it was written, whether it
// is whole, and the answers a reviewer looks at first (handle, real name, position, affils).
// Under a header line, aligned in columns for a person at a terminal, or with a TAB between
// cells for the tools a pipe leads to. A cell is the text view's, control bytes as tokens, so
// that no cell holds a TAB or a line end of its own.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/application_reader.h"
#include "viewer/file_time.h"
#include "viewer/visible_text.h"

namespace zem {

enum class ListLayout { aligned, tabSeparated };

struct ListCell {
    std::string text;       // tokens perhaps in reverse video
    std::size_t width = 0;  // the columns it takes, which the marking's sequences do not
};

using ListLine = std::vector<ListCell>;

// The state column's words.
inline constexpr std::string_view ListComplete = "complete";
inline constexpr std::string_view ListIncomplete = "incomplete";

ListLine listHeader();
ListLine listLine(std::string_view fileName, const ModifiedTime& modified, const Application& application,
                  TokenMarking marking);

// One line, its cells joined by a TAB.
std::string tabSeparated(const ListLine& line);

// Every line, each cell padded to the widest of its column, two spaces between columns, no
// space at a line's end.
std::string alignedTable(const std::vector<ListLine>& lines);

}  // namespace zem
