#pragma once
// The keys a terminal reports by name (cursor, editing and function keys), and the scan codes
// that the PC's keyboard BIOS gives for them and for Alt with a character key. readKey hands
// each as 00h followed by its scan code.

#include <cstdint>
#include <optional>

#include "textconsole/key_bytes.h"

namespace zem {

enum class NamedKey : std::uint8_t {
    up,
    down,
    right,
    left,
    home,
    end,
    pageUp,
    pageDown,
    insert,
    deleteKey,
    f1,
    f2,
    f3,
    f4,
    f5,
    f6,
    f7,
    f8,
    f9,
    f10,
    f11,
    f12,
    backTab,
};

// The modifier state a terminal encodes as 1 + bits in a sequence's second parameter.
struct KeyModifiers {
    bool shift = false;
    bool alt = false;
    bool control = false;

    // From the parameter's value; 1 or none is no modifier.
    static KeyModifiers fromParameter(int parameter);

    friend bool operator==(const KeyModifiers&, const KeyModifiers&) = default;
};

// The scan code for the key as the BIOS gives it with these modifiers. Alt wins over Control,
// Control over Shift, as the BIOS tests them.
std::uint8_t scanCodeFor(NamedKey key, KeyModifiers modifiers);

// Alt with a character key: the scan code of the key that types the character (either case
// of a letter), if the BIOS gives one.
std::optional<std::uint8_t> altScanCodeFor(std::uint8_t character);

}  // namespace zem
