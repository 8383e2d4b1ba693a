#pragma once
// The terminal's answers among what it sends, told from its keys: a string (OSC, DCS) is only
// ever an answer, and a control sequence is one where its form is that of an answer that no key
// has.

#include <optional>
#include <string_view>

#include "terminal/input/sequence_reader.h"
#include "terminal/inquiry/reply.h"

namespace zem {

// A terminal sends strings only as answers.
TerminalReply replyIn(CommandStringKind kind, std::string_view body);
// The answer a control sequence gives, if it is one; a key is none. A cursor position report
// has the form of a key with modifiers (ESC [ 1 ; 5 R is Ctrl+F3), so it is one only while a
// report is awaited, and only for the row it is awaited on.
std::optional<TerminalReply> replyIn(const InputControlSequence& sequence, std::optional<int> awaitedCursorRow);

}  // namespace zem
