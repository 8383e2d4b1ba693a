#pragma once
// Reading the emulated screen back in tests.

#include <string>

#include "machine/text_machine.h"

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

}  // namespace zem::test_support
