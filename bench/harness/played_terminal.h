#pragma once
// The terminals the harness plays to the program it measures (tests/testbed/answering_terminals.h).

#include <cstdint>

#include "testbed/answering_terminals.h"

namespace zem::bench {

enum class Answering : std::uint8_t { likeXterm, never, onlyAttributes, likeKonsole };

// xterm is played with its answers about itself and its colours (palette entries, default
// colours, its name, the device attributes, its status) and none about the cursor (its style,
// its blinking, where it is): the figures have been measured so from the first, and a program
// told those draws other bytes. `never` is a terminal that knows none of the queries;
// `onlyAttributes` answers its primary attributes and its status alone, as xterm gives them,
// and with COLORTERM set is drawn in direct colour; `likeKonsole` answers as Konsole 22.12 does,
// a terminal drawn in direct colour that is known to repeat glyphs (REP).
const testbed::AnsweringTerminal& playedTerminal(Answering answering);

}  // namespace zem::bench
