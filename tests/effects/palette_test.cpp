// The colour map, the port traces of the two DAC operations, range writes and the snapshot.

#include "effects/palette.h"

#include <gtest/gtest.h>

#include <vector>

#include "console/headless_console.h"

namespace zem {
namespace {

// Colour 6 goes to 20 and colours 8 to 15 go up by 48. The others from 0 to 15 keep their number,
// and so do the values outside that range here, negative ones included.
TEST(Palette, ColourMapFollowsTheAttributeControllersDefault) {
    struct Case {
        std::int16_t colour;
        std::int16_t dacRegister;
    };
    const Case cases[] = {{0, 0},   {1, 1},   {5, 5},   {6, 20},  {7, 7},   {8, 56},  {9, 57},
                          {14, 62}, {15, 63}, {16, 16}, {-1, -1}, {55, 55}, {20, 20}, {-300, -300}};
    for (const Case c : cases) EXPECT_EQ(dacIndexForColour(c.colour), c.dacRegister) << "colour " << c.colour;
}

// The index is a DAC register and is not mapped: 56 goes out as 0x38. Reading, by contrast, takes
// a colour number.
TEST(Palette, WritingOneRegisterIsMaskIndexAndThreeValues) {
    HeadlessConsole console;
    writeDacEntry(console, 56, {10, 20, 30});
    EXPECT_EQ(
        console.portTrace(),
        (std::vector<PortAccess>{
            {true, 0x3C6, 0xFF}, {true, 0x3C8, 0x38}, {true, 0x3C9, 0x0A}, {true, 0x3C9, 0x14}, {true, 0x3C9, 0x1E}}));
    EXPECT_EQ(console.machine().dac().colour(56), (RgbTriple{10, 20, 30}));
}

// The 16-bit -1 is cut to 0xFF, so it lands in register 255.
TEST(Palette, OnlyTheLowEightBitsOfTheIndexReachThePort) {
    HeadlessConsole console;
    writeDacEntry(console, -1, {1, 2, 3});
    EXPECT_EQ(console.portTrace()[1], (PortAccess{true, 0x3C8, 0xFF}));
    EXPECT_EQ(console.machine().dac().colour(255), (RgbTriple{1, 2, 3}));
}

// Colour 6 is sent as register 0x14, and to 0x3C7, the read index port, where writing uses 0x3C8.
TEST(Palette, ReadingAColourMapsItThenReadsThreeValues) {
    HeadlessConsole console;
    RgbTriple t{};
    readDacEntry(console, 6, t);
    EXPECT_EQ(
        console.portTrace(),
        (std::vector<PortAccess>{
            {true, 0x3C6, 0xFF}, {true, 0x3C7, 0x14}, {false, 0x3C9, 42}, {false, 0x3C9, 21}, {false, 0x3C9, 0}}));
    EXPECT_EQ(t, (RgbTriple{42, 21, 0}));
}

// Keeps the index writes alone, in the order made, and leaves out the mask and data writes.
std::vector<std::uint8_t> writtenIndexes(const HeadlessConsole& console) {
    std::vector<std::uint8_t> indexes;
    for (const PortAccess& a : console.portTrace()) {
        if (a.isWrite && a.port == 0x3C8) indexes.push_back(a.value);
    }
    return indexes;
}

TEST(Palette, RangeWritesMappedRegistersInAscendingOrder) {
    TextPalette buffer{};
    // Each entry's red is its own position, so a value found in the DAC tells which entry it came
    // from.
    for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] = {static_cast<std::uint8_t>(i), 0, 0};
    // The order follows the colours and not the registers, so 20 comes between 5 and 7.
    struct Case {
        std::int16_t first;
        std::int16_t last;
        std::vector<std::uint8_t> registers;
    };
    const Case cases[] = {
        {3, 5, {3, 4, 5}},  {6, 6, {20}},
        {8, 7, {}},         {0, 15, {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63}},
        {-4, 1, {0, 1}},     // cut to the buffer
        {14, 40, {62, 63}},  // cut to the buffer
    };
    for (const Case& c : cases) {
        HeadlessConsole console;
        setPaletteRange(console, c.first, c.last, buffer);
        EXPECT_EQ(writtenIndexes(console), c.registers) << c.first << ".." << c.last;
    }
    HeadlessConsole console;
    setPaletteRange(console, 6, 6, buffer);
    EXPECT_EQ(console.machine().dac().colour(20), (RgbTriple{6, 0, 0})) << "entry 6 of the buffer goes to register 20";
}

TEST(Palette, CaptureReadsEachColourThroughTheMap) {
    HeadlessConsole console;
    // Red and green both depend on the register number, so a wrong mapping shows in the triple:
    // colour 6 must read as 20, 43, 7.
    for (int r = 0; r < 64; ++r) {
        console.machine().dac().setColour(r, {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(63 - r), 7});
    }
    PaletteSnapshot snapshot;
    for (const RgbTriple& t : snapshot.colours) EXPECT_EQ(t, (RgbTriple{0, 0, 0}));
    capturePalette(console, snapshot);
    for (std::int16_t colour = 0; colour < 16; ++colour) {
        const auto r = static_cast<std::uint8_t>(dacIndexForColour(colour));
        EXPECT_EQ(snapshot.colours[static_cast<std::size_t>(colour)],
                  (RgbTriple{r, static_cast<std::uint8_t>(63 - r), 7}))
            << "colour " << colour;
    }
    // Five accesses a colour: mask, index and three reads. The direct setColour calls above leave
    // no trace.
    EXPECT_EQ(console.portTrace().size(), 16u * 5u);
}

}  // namespace
}  // namespace zem
