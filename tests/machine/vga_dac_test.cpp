// The DAC behind ports 3C6h-3C9h, and the palette a mode set loads.

#include "machine/vga_dac.h"

#include <gtest/gtest.h>

namespace zem {
namespace {

// Each test builds a fresh VgaDac, so no state passes between tests and the default palette
// checked first is where the others start. An index written to a port picks a register, and three
// accesses to the data port then carry its red, green and blue. Results are read back as whole
// colours or through the ports.
TEST(VgaDac, TheSixteenTextColoursStartInTheStandardPalette) {
    struct Entry {
        int dacRegister;
        RgbTriple colour;
    };
    // Listed in text colour order, which is not register order: colour 6 sits in register 20, and
    // colours 8 to 15 in 56 to 63.
    const Entry standard[] = {
        {0, {0, 0, 0}},     {1, {0, 0, 42}},    {2, {0, 42, 0}},    {3, {0, 42, 42}},
        {4, {42, 0, 0}},    {5, {42, 0, 42}},   {20, {42, 21, 0}},  {7, {42, 42, 42}},
        {56, {21, 21, 21}}, {57, {21, 21, 63}}, {58, {21, 63, 21}}, {59, {21, 63, 63}},
        {60, {63, 21, 21}}, {61, {63, 21, 63}}, {62, {63, 63, 21}}, {63, {63, 63, 63}},
    };
    VgaDac dac;
    for (const Entry& e : standard) EXPECT_EQ(dac.colour(e.dacRegister), e.colour) << "register " << e.dacRegister;
    EXPECT_EQ(dac.pixelMask(), 0xFF);
}

TEST(VgaDac, DataWritesFillARegisterAndStepToTheNext) {
    VgaDac dac;
    dac.portOut(DacWriteIndexPort, 0x38);
    for (const std::uint8_t v : {10, 20, 30, 1, 2, 3}) dac.portOut(DacDataPort, v);
    EXPECT_EQ(dac.colour(0x38), (RgbTriple{10, 20, 30}));
    EXPECT_EQ(dac.colour(0x39), (RgbTriple{1, 2, 3}));
    // Two whole triples have moved the index from 38h past 39h.
    EXPECT_EQ(dac.portIn(DacWriteIndexPort), 0x3A);
}

TEST(VgaDac, ARegisterChangesOnlyWithItsThirdValue) {
    VgaDac dac;
    dac.portOut(DacWriteIndexPort, 1);
    dac.portOut(DacDataPort, 63);
    dac.portOut(DacDataPort, 63);
    // Two values of the three are in, yet the default blue still shows: a half-written colour must
    // not reach the palette.
    EXPECT_EQ(dac.colour(1), (RgbTriple{0, 0, 42}));
    dac.portOut(DacDataPort, 63);
    EXPECT_EQ(dac.colour(1), (RgbTriple{63, 63, 63}));
}

TEST(VgaDac, ValuesAreMaskedToSixBits) {
    VgaDac dac;
    dac.portOut(DacWriteIndexPort, 9);
    // Only the low six bits count: FFh gives 63, 40h gives 0 and 7Fh gives 63.
    for (const std::uint8_t v : {0xFF, 0x40, 0x7F}) dac.portOut(DacDataPort, v);
    EXPECT_EQ(dac.colour(9), (RgbTriple{63, 0, 63}));
}

TEST(VgaDac, ReadsDeliverRedGreenBlueAndStepOn) {
    VgaDac dac;
    dac.portOut(DacReadIndexPort, 20);
    EXPECT_EQ(dac.portIn(DacReadIndexPort), 0x03) << "read mode";
    EXPECT_EQ(dac.portIn(DacDataPort), 42);
    EXPECT_EQ(dac.portIn(DacDataPort), 21);
    EXPECT_EQ(dac.portIn(DacDataPort), 0);
    // Register 21 follows: 010101 is red 42 + green 21 + blue 42.
    EXPECT_EQ(dac.portIn(DacDataPort), 42);
    EXPECT_EQ(dac.portIn(DacDataPort), 21);
    EXPECT_EQ(dac.portIn(DacDataPort), 42);
    dac.portOut(DacWriteIndexPort, 0);
    EXPECT_EQ(dac.portIn(DacReadIndexPort), 0x00) << "write mode";
}

TEST(VgaDac, AModeSetReloadsTheDefaultsAndThePixelMaskIsKept) {
    VgaDac dac;
    dac.portOut(PixelMaskPort, 0x0F);
    EXPECT_EQ(dac.portIn(PixelMaskPort), 0x0F);
    // Register 7 is changed first, so that the reload has something to undo.
    dac.setColour(7, {1, 2, 3});
    dac.loadDefaultPalette();
    EXPECT_EQ(dac.colour(7), (RgbTriple{42, 42, 42}));
}

}  // namespace
}  // namespace zem
