#pragma once
// The little of JSON the records need: strings, escaped so that the text holds no control
// character at all and is safe to print.

#include <string>
#include <string_view>

namespace zem {

// Appends a JSON string of the UTF-8 text: every control character (C0, DEL and C1) as an
// escape, and each byte that is not part of a well-formed character as U+FFFD.
void appendJsonString(std::string& out, std::string_view utf8);

}  // namespace zem
