#pragma once
// Reading the emulated screen back in tests.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "machine/text_machine.h"
#include "text/cp437.h"
#include "text/utf8.h"

namespace zem::test_support {

// The characters of columns from..to of a row, as bytes.
inline std::string screenText(const TextMachine& machine, int row, int from = 1, int to = ScreenColumns) {
    std::string text;
    for (int column = from; column <= to; ++column)
        text.push_back(static_cast<char>(machine.screen().cell(column, row).character));
    return text;
}

inline std::uint8_t attributeAt(const TextMachine& machine, int column, int row) {
    return machine.screen().cell(column, row).attribute;
}

// Every row as a terminal shows it: UTF-8, NUL as a blank, trailing blanks left off.
inline std::vector<std::string> screenRows(const TextMachine& machine) {
    std::vector<std::string> rows;
    for (int row = 1; row <= ScreenRows; ++row) {
        std::string text;
        for (int column = 1; column <= ScreenColumns; ++column) {
            const std::uint8_t c = machine.screen().cell(column, row).character;
            appendUtf8(text, c == 0 ? U' ' : unicodeForCp437(c));
        }
        while (!text.empty() && text.back() == ' ') text.pop_back();
        rows.push_back(text);
    }
    return rows;
}

// A line the terminal wraps at its last column, row by row as it shows them: trailing blanks
// left off, so that a row ending in a space compares as the terminal shows it.
inline std::vector<std::string> wrappedRows(std::string_view line, std::size_t columns = ScreenColumns) {
    std::vector<std::string> rows;
    for (std::size_t at = 0; at < line.size(); at += columns) {
        std::string text(line.substr(at, columns));
        while (!text.empty() && text.back() == ' ') text.pop_back();
        rows.push_back(text);
    }
    return rows;
}

}  // namespace zem::test_support
