#pragma once
// One application as one line of JSON, for a group's own tools:
//   {"file":"ZEM.APP","complete":true,"answers":{"handle":"quill",...},"typed":{"handle":"quilk\bl",...}}
// An incomplete file adds "stop":{"line":15,"part":"answer","entry":"sex"} after "complete",
// and every entry it does not reach is null.
//
// The answers are exact: code page 437 as Unicode, and each control byte as the control
// character of the same value, escaped, so a tool can tell ESC typed from "^[" typed. The file
// name is its bytes as UTF-8, with U+FFFD for a byte that is not part of a character, and its
// control characters (C1 included) escaped too.

#include <string>
#include <string_view>

#include "viewer/application_reader.h"

namespace zem {

// Without a line end.
std::string jsonRecord(std::string_view fileName, const Application& application);

}  // namespace zem
