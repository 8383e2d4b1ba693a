#include "machine/text_colours.h"

namespace zem {

TextPalette textPaletteOf(const VgaDac& dac) {
    TextPalette palette{};
    for (int colour = 0; colour < TextColourCount; ++colour) {
        // The pixel mask takes part in every lookup, as on the adapter.
        palette[static_cast<std::size_t>(colour)] =
            dac.colour(AttributePalette[static_cast<std::size_t>(colour)] & dac.pixelMask());
    }
    return palette;
}

}  // namespace zem
