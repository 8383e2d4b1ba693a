#pragma once
// Where a real-time console's keys come from: a terminal, decoded, or key bytes as they stand.
// Each source says what it waits for: its descriptor while it wants reading and the keyboard
// has room for what a read may give, and the time by which it has keys to give without
// reading (a held Escape settling). A source reads no more than the keyboard has room for, so
// whatever is pasted waits in the kernel's buffer, not in the program.

#include <chrono>
#include <optional>

#include "machine/keyboard_queue.h"

namespace zem {

// What a key source waits for, as the wait loop plans its next turn.
struct KeyWaits {
    using Nanoseconds = std::chrono::nanoseconds;

    // The descriptor to read once it is readable; -1 while nothing is to be read, or there is
    // no room for it.
    int descriptor = -1;
    // When giveDueKeys has keys to give; none while it has none.
    std::optional<Nanoseconds> due{};
};

class KeySource {
public:
    using Nanoseconds = std::chrono::nanoseconds;

    virtual ~KeySource() = default;

    // `keyWanted`: the run waits for a key and the keyboard is empty.
    virtual KeyWaits waits(const KeyboardQueue& keyboard, bool keyWanted) const = 0;
    // Reads what the descriptor holds, at `now`, as far as the keyboard has room; the keys go
    // into the keyboard.
    virtual void read(Nanoseconds now, KeyboardQueue& keyboard) = 0;
    // Gives the keys that are due without reading by `now`.
    virtual void giveDueKeys(Nanoseconds now, bool keyWanted, KeyboardQueue& keyboard) = 0;
    // The run reads no more keys: what is typed from here on is left unread, for whoever reads
    // the device next (a source that reads only for a key wanted has nothing to do).
    virtual void release() {}
};

}  // namespace zem
