#pragma once
// A key as the terminal's own description gives its sequence (terminfo_keys.h reads them), for
// the key decoder to take ahead of its built-in forms.

#include <string>

#include "machine/dos_keys.h"

namespace zem {

struct DescribedKey {
    std::string sequence;  // the bytes the terminal sends for the key
    NamedKey key;
    KeyModifiers modifiers{};

    friend bool operator==(const DescribedKey&, const DescribedKey&) = default;
};

}  // namespace zem
