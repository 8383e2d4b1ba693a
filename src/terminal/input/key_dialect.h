#pragma once
// Terminals that send some keys in forms of their own, which their description (terminfo)
// does not give and the common forms would read as other keys. Which terminal speaks which is
// the profile's to know (inquiry/profile.h); the forms each stands for are dialect_keys.cpp's.

#include <cstdint>

namespace zem {

enum class KeyDialect : std::uint8_t {
    common,
    // Ctrl with a cursor key comes in the other cursor-key mode's form: ESC O A while the
    // program is in the normal mode, where a plain Up is ESC [ A.
    controlArrowsInOtherMode,
    // Insert and Delete come as ESC [ 4 h and ESC [ P until keypad-transmit mode is set; the
    // description gives only the forms of that mode (ESC [ 2 ~, ESC [ 3 ~).
    editingKeysOutsideKeypadMode,
};

}  // namespace zem
