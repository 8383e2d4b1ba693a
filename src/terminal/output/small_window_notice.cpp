#include "terminal/output/small_window_notice.h"

#include <algorithm>
#include <string_view>

#include "terminal/output/presenter.h"

namespace zem {
namespace {

// One way of saying it: the needed size after its words, the window's after its own.
struct Wording {
    std::string_view needs;
    std::string_view afterNeeded;
    std::string_view window;
    std::string_view by;  // between columns and rows
};

// From the most said to the least; each is tried on one line, then on two.
constexpr Wording Wordings[] = {
    {"zemapp needs ", ",", "this window is ", " x "},
    {"needs ", ",", "now ", " x "},
    {"", "", "", "x"},
};

std::vector<std::string> linesOf(const Wording& wording, const TerminalSize& size) {
    const std::string by(wording.by);
    return {std::string(wording.needs) + std::to_string(ScreenColumns) + by + std::to_string(ScreenRows) +
                std::string(wording.afterNeeded),
            std::string(wording.window) + std::to_string(size.columns) + by + std::to_string(size.rows)};
}

bool fits(const std::vector<std::string>& lines, const TerminalSize& size) {
    return static_cast<int>(lines.size()) <= size.rows &&
           std::all_of(lines.begin(), lines.end(),
                       [&size](const std::string& line) { return static_cast<int>(line.size()) <= size.columns; });
}

}  // namespace

std::vector<std::string> smallWindowNotice(const TerminalSize& size) {
    if (size.columns >= ScreenColumns && size.rows >= ScreenRows) return {};
    std::vector<std::string> lines;
    for (const Wording& wording : Wordings) {
        const std::vector<std::string> twoLines = linesOf(wording, size);
        const std::vector<std::string> oneLine = {twoLines[0] + " " + twoLines[1]};
        if (fits(oneLine, size)) return oneLine;
        if (fits(twoLines, size)) return twoLines;
        lines = size.rows >= 2 ? twoLines : oneLine;
    }
    // Not even the shortest fits: as much of it as the window holds.
    for (std::string& line : lines) line.resize(std::min(line.size(), static_cast<std::size_t>(size.columns)));
    return lines;
}

}  // namespace zem
