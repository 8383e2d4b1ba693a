#pragma once
// One application as one line of JSON, for a group's own tools:
//   {"file":"ZEM.APP","complete":true,"modified":"2026-12-31T04:05:06+00:00",
//    "answers":{"handle":"quill",...},"typed":{"handle":"quilk\bl",...},
//    "shown":{"handle":"quill",...},"file_shown":"ZEM.APP"}
// An incomplete file adds "stop":{"line":15,"part":"answer","entry":"sex"} after "complete",
// and every entry it does not reach is null. "modified" is null for standard input.
//
// The answers are exact: code page 437 as Unicode, and each control byte as the control
// character of the same value, escaped, so a tool can tell ESC typed from "^[" typed. The file
// name is its bytes as UTF-8, with U+FFFD for a byte that is not part of a character, and its
// control characters (C1 included) escaped too.
//
// Escaped is not safe: a tool that prints a decoded "answers" or "file" (jq -r) sends an
// applicant's ESC to the terminal. "shown" and "file_shown" are the text view's, control bytes
// as tokens, for printing; they came after the exact fields so that nothing that read the
// record before them reads it differently.
#include <string>
#include <string_view>

#include "viewer/application_reader.h"
#include "viewer/file_time.h"

namespace zem {

// Without a line end.
std::string jsonRecord(std::string_view fileName, const ModifiedTime& modified, const Application& application);

}  // namespace zem
