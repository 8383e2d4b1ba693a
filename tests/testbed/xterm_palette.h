#pragma once
// The colours of xterm's 256 palette entries as it starts: the 16 named colours, the 6 x 6 x 6
// cube and the grey ramp. The answering terminals report them, and the model of the screen
// starts from them.

#include <cstdint>

namespace zem::testbed {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr int PaletteEntries = 256;

// Index 0 to 255; anything else is black.
Rgb xtermDefaultColour(int index);

// xterm's default foreground and background: black text on white.
inline constexpr Rgb XtermForeground{0, 0, 0};
inline constexpr Rgb XtermBackground{255, 255, 255};

}  // namespace zem::testbed
