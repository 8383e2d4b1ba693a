#include "terminal/input/dialect_keys.h"

namespace zem {
namespace {

constexpr KeyModifiers Shift{.shift = true};
constexpr KeyModifiers Control{.control = true};

// PuTTY: Up is ESC [ A in the normal cursor-key mode, which the program never leaves, and
// Ctrl+Up is the application mode's ESC O A.
const DescribedKey ControlArrowsInOtherMode[] = {
    {"\x1BOA", NamedKey::up, Control},
    {"\x1BOB", NamedKey::down, Control},
    {"\x1BOC", NamedKey::right, Control},
    {"\x1BOD", NamedKey::left, Control},
};

// st outside keypad-transmit mode: the editing keys as the VT100's editing controls (insert
// mode on, delete a character, insert or delete a line, erase a line). ESC [ P would otherwise
// be F1 with no modifier.
const DescribedKey EditingKeysOutsideKeypadMode[] = {
    {"\x1B[4h", NamedKey::insert},           {"\x1B[P", NamedKey::deleteKey},
    {"\x1B[L", NamedKey::insert, Control},   {"\x1B[M", NamedKey::deleteKey, Control},
    {"\x1B[2K", NamedKey::deleteKey, Shift},
};

}  // namespace

std::span<const DescribedKey> dialectKeys(KeyDialect dialect) {
    switch (dialect) {
        case KeyDialect::common:
            break;
        case KeyDialect::controlArrowsInOtherMode:
            return ControlArrowsInOtherMode;
        case KeyDialect::editingKeysOutsideKeypadMode:
            return EditingKeysOutsideKeypadMode;
    }
    return {};
}

}  // namespace zem
