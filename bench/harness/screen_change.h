#pragma once
// How the screen changed between two moments: whether its colours moved, all one way, and
// whether any glyph changed. A fade brightens or darkens every colour it moves; typing and
// captions change glyphs and leave the colours.

#include <span>

#include "testbed/screen_model.h"

namespace zem::bench {

enum class ColourShift : std::uint8_t { none, brighter, darker, mixed };

struct ScreenChange {
    ColourShift colours = ColourShift::none;
    bool glyphsChanged = false;

    friend bool operator==(const ScreenChange&, const ScreenChange&) = default;
};

// Compares cell by cell, colours only where the glyph stayed: a cell given a new glyph was
// drawn anew, not faded. A background counts wherever both moments show a colour of the
// program's; a foreground only where both show a glyph, since a blank's foreground cannot
// be seen. The terminal's own default colour is no part of any fade.
ScreenChange compareScreens(std::span<const testbed::ShownCell> before, std::span<const testbed::ShownCell> after);

}  // namespace zem::bench
