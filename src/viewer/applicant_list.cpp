/*
 * Turns applications into lines of cells, and those lines into text. A cell pairs its text with
 * the screen columns it takes, counted on an unmarked rendering because marking adds bytes that
 * take no column. listHeader and listLine fill their cells in the same order, three fixed columns
 * and then the listed entries, so a change to one needs the same change in the other. tabSeparated
 * can write each line alone, but alignedTable needs all lines at once, as a column's width is
 * settled only by its last cell.
 */
#include "viewer/applicant_list.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "viewer/entry_names.h"
#include "viewer/keystrokes.h"

namespace zem {
namespace {

constexpr std::string_view ColumnGap = "  ";
constexpr char CellSeparator = '\t';

// The entries a reviewer decides on first, by their keys, so that a label changed in the form
// cannot quietly show another entry here.
constexpr std::array<std::string_view, 4> ListedEntryKeys = {"handle", "real_name", "position", "affils"};

// The positions are looked up on the first call and kept for the run. Each listed key has to match
// an entry's key exactly, because listHeader uses the position found as an index into
// entryNames().
const std::array<std::size_t, ListedEntryKeys.size()>& listedEntries() {
    static const auto entries = [] {
        std::array<std::size_t, ListedEntryKeys.size()> found{};
        const auto& names = entryNames();
        for (std::size_t i = 0; i < ListedEntryKeys.size(); ++i) {
            const auto at = std::ranges::find(names, ListedEntryKeys[i], &EntryName::key);
            found[i] = static_cast<std::size_t>(at - names.begin());
        }
        return found;
    }();
    return entries;
}

// Every character the tokens and glyphs are made of takes one column.
std::size_t columnsOf(std::string_view utf8) {
    // A UTF-8 continuation byte has the bits 10xxxxxx, so the mask leaves 80h; any other byte
    // begins a character. "Ç" is C3h 87h: the first counts, the second does not, which makes one
    // column.
    return static_cast<std::size_t>(
        std::ranges::count_if(utf8, [](char c) { return (static_cast<std::uint8_t>(c) & 0xC0) != 0x80; }));
}

ListCell plainCell(std::string text) {
    // Counted before the move on the next line, which may leave text empty.
    const std::size_t width = columnsOf(text);
    return {std::move(text), width};
}

template <typename Shown>
ListCell markedCell(TokenMarking marking, Shown shown) {
    // The width comes from the plain rendering and stays when the marked text replaces it.
    ListCell cell = plainCell(shown(TokenMarking::plain));
    if (marking != TokenMarking::plain) cell.text = shown(marking);
    return cell;
}

}  // namespace

ListLine listHeader() {
    ListLine line{plainCell("file"), plainCell("modified"), plainCell("state")};
    for (const std::size_t entry : listedEntries()) line.push_back(plainCell(entryNames()[entry].label));
    return line;
}

ListLine listLine(std::string_view fileName, const ModifiedTime& modified, const Application& application,
                  TokenMarking marking) {
    ListLine line;
    line.push_back(markedCell(marking, [&](TokenMarking m) { return visibleFileName(fileName, m); }));
    line.push_back(plainCell(isoLocalTime(modified)));
    line.push_back(plainCell(std::string(application.complete() ? ListComplete : ListIncomplete)));
    for (const std::size_t entry : listedEntries()) {
        if (entry >= application.answers.size()) {
            // An entry the file does not reach still takes a cell, so that the later answers stay
            // under their own headings.
            line.push_back({});
            continue;
        }
        const std::vector<Keystroke> answer = finalText(keystrokesOf(application.answers[entry].keystrokes));
        line.push_back(markedCell(marking, [&](TokenMarking m) { return visibleText(answer, m); }));
    }
    return line;
}

std::string tabSeparated(const ListLine& line) {
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (i > 0) out.push_back(CellSeparator);
        out += line[i].text;
    }
    out.push_back('\n');
    return out;
}

std::string alignedTable(const std::vector<ListLine>& lines) {
    std::vector<std::size_t> widths;
    for (const ListLine& line : lines) {
        // Lines may differ in length: the widths grow to the longest one, new columns starting at
        // 0.
        if (widths.size() < line.size()) widths.resize(line.size());
        for (std::size_t i = 0; i < line.size(); ++i) widths[i] = std::max(widths[i], line[i].width);
    }
    std::string out;
    for (const ListLine& line : lines) {
        std::size_t pending = 0;  // spaces owed before the next cell that shows anything
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (i > 0) pending += ColumnGap.size();
            if (!line[i].text.empty()) {
                out.append(pending, ' ');
                out += line[i].text;
                pending = 0;
            }
            // With a column 6 wide, a cell of width 2 leaves 4 spaces owed, and the gap makes 6
            // before the next cell. An empty cell only adds to the debt, and what is owed at the
            // line's end is dropped.
            pending += widths[i] - line[i].width;
        }
        out.push_back('\n');
    }
    return out;
}

}  // namespace zem
