// The text colours as the screen shows them, and the PC's order of them against ANSI's.

#include "machine/text_colours.h"

#include <gtest/gtest.h>

namespace zem {
namespace {

TEST(TextColours, PcAndAnsiOrdersSwapRedAndBlueBothWays) {
    // ANSI's number for each PC colour: red and blue trade places, in the bright half too.
    const int ansiForPc[TextColourCount] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int pc = 0; pc < TextColourCount; ++pc) {
        EXPECT_EQ(swapPcAnsiColourOrder(pc), ansiForPc[pc]) << "PC colour " << pc;
        EXPECT_EQ(swapPcAnsiColourOrder(ansiForPc[pc]), pc) << "ANSI colour " << ansiForPc[pc];
    }
}

TEST(TextColours, TheTextPaletteGoesThroughTheAttributeControllerAndPixelMask) {
    VgaDac dac;
    const TextPalette palette = textPaletteOf(dac);
    EXPECT_EQ(palette[6], (RgbTriple{42, 21, 0})) << "brown is DAC register 20";
    EXPECT_EQ(palette[9], (RgbTriple{21, 21, 63}));
    dac.portOut(PixelMaskPort, 0x0F);
    EXPECT_EQ(textPaletteOf(dac)[9], dac.colour(0x09)) << "register 39h masked to 09h";
}

}  // namespace
}  // namespace zem
