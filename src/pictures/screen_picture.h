#pragma once
// The four stored text-mode pictures, in the screen's own cell layout, each with its place.

#include <cstdint>

#include "textconsole/cell.h"
#include "textconsole/text_console.h"

namespace zem {

struct ScreenPicture {
    std::int16_t width;
    std::int16_t height;
    std::int16_t left;  // 1-based screen column of the first cell
    std::int16_t top;   // 1-based screen row of the first cell
    const Cell* cells;  // width x height, row-major
};

// Made at build time from the drawings in src/pictures/*.pic.
extern const ScreenPicture TitlePicture;
extern const ScreenPicture FirstFormPicture;
extern const ScreenPicture CommentFormPicture;
extern const ScreenPicture CompletionPicture;

// Copies the picture's cells to its place; the cursor and standard output are untouched.
void showPicture(TextConsole& console, const ScreenPicture& picture);

}  // namespace zem
