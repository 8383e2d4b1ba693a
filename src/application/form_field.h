#pragma once
// One entry of the forms, and the table of all 27 in the order of the run.

#include <array>
#include <cstdint>
#include <string_view>

namespace zem {

struct FormField {
    std::string_view fileText;  // written to the file right before the entry
    std::int16_t column;        // 1-based, the entry's first cell
    std::int16_t row;
    std::int16_t capacity;  // the most characters the entry holds
};

inline constexpr std::size_t FormFieldCount = 27;

// Each label is the field's name in 11 columns, ":" and a space; the section headings are
// 76 characters and ride on the file text of the entry after them.
inline constexpr std::array<FormField, FormFieldCount> FormFields = {{
    {"\n--( personal information )--------------------------------------------------\nhandle     : ", 12, 11, 31},
    {"\nabbrev     : ", 26, 12, 3},
    {"\nsex        : ", 37, 12, 6},
    {"\nreal name  : ", 15, 13, 28},
    {"\nvoice #    : ", 19, 14, 24},
    {"\ndata #     : ", 18, 15, 25},
    {"\ncity, state: ", 17, 16, 26},
    {"\ncountry    : ", 13, 17, 3},
    {"\nage        : ", 24, 17, 2},
    {"\nyears bbs  : ", 41, 17, 2},
    {"\naffils     : ", 25, 18, 18},
    {"\ncpu type   : ", 62, 11, 16},
    {"\nviedo card : ", 62, 12, 16},
    {"\nmodem      : ", 60, 13, 18},
    {"\n\n--( other information )-----------------------------------------------------\nprogram?   : ", 77, 14, 1},
    {"\nlanguages  : ", 67, 15, 11},
    {"\nrun a bbs? : ", 77, 16, 1},
    {"\nname of bbs: ", 60, 17, 18},
    {"\nbbs number : ", 62, 18, 16},
    {"\nposition   : ", 64, 19, 14},
    {"\nyears doing: ", 54, 20, 24},
    {"\ntakes me   : ", 48, 21, 30},
    {"\n\n--( additional comments )---------------------------------------------------\n", 4, 15, 73},
    {"\n", 4, 16, 73},
    {"\n", 4, 17, 73},
    {"\n", 4, 18, 73},
    {"\n", 4, 19, 73},
}};

}  // namespace zem
