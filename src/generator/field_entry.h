#pragma once
// The entry step: the field's file text, a marker dot in its first cell, then a bounded line
// editor that echoes each accepted key and records it in the file at once. The file goes to
// the disk as the entry opens and again as it ends.

#include <cstdint>
#include <string_view>

#include "appfile/application_file.h"
#include "application/form_field.h"
#include "textconsole/text_console.h"

namespace zem {

// Reset, bold, black on black: dark grey, attribute 08h.
inline constexpr std::string_view MarkerEscape = "\x1B[0;1;30;40m";
// Takes back the last character shown: BS . . BS BS.
inline constexpr std::string_view EraseSequence = "\b..\b\b";

void enterField(TextConsole& console, ApplicationFile& file, const FormField& field);
void markField(TextConsole& console, std::int16_t column, std::int16_t row);
void editField(TextConsole& console, ApplicationFile& file, std::int16_t capacity);

}  // namespace zem
