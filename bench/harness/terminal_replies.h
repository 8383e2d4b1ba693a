#pragma once
// How the harness's terminal answers what a program asks it: like xterm 379 (device
// attributes, its name, palette entries and default colours), or not at all, as a terminal
// that knows none of these queries.

#include <optional>
#include <string>

#include "testbed/output_scanner.h"

namespace zem::bench {

using testbed::EscapeSequence;

enum class Answering : std::uint8_t { likeXterm, never };

// Whether the sequence asks the terminal for a report, answered or not.
bool isQuery(const EscapeSequence& sequence);

// What xterm writes back; none where it would stay silent or the query is not one the
// harness knows.
std::optional<std::string> xtermReplyTo(const EscapeSequence& sequence);

}  // namespace zem::bench
