#pragma once
// The keys a terminal of a known dialect (key_dialect.h) sends in forms of its own, as
// described keys: the key decoder takes them ahead of the terminal's description, which may
// give the same bytes another meaning (xterm's description says ESC O A is Up).

#include <span>

#include "terminal/input/described_key.h"
#include "terminal/input/key_dialect.h"

namespace zem {

std::span<const DescribedKey> dialectKeys(KeyDialect dialect);

}  // namespace zem
