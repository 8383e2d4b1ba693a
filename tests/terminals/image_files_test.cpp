// The screenshot and render readers: xwd dumps as Xvfb gives them (either byte order, 24 or
// 32 bits a pixel, true or direct colour) and P6 pixmaps as ImageMagick writes them.

#include "image_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zem::tier {
namespace {

// Writes the most significant byte first, the order that the decoder expects in the header. The
// cast drops the higher bits, so size 2 stores the low 16 bits.
void putWord(std::string& bytes, std::uint32_t value, int size = 4) {
    for (int i = size - 1; i >= 0; --i) bytes.push_back(static_cast<char>(value >> (8 * i)));
}

// The cases fill this by position, so the order of the fields matters.
struct XwdLayout {
    std::uint32_t visualClass = 4;  // TrueColor
    std::uint32_t bitsPerPixel = 32;
    bool mostSignificantFirst = false;
    std::vector<std::uint32_t> pixels;  // 2 x 2, row after row, as the server stores them
    // For a direct-colour visual: each channel value v shows as map(v).
    std::uint8_t (*map)(std::uint8_t) = nullptr;
};

// Builds a complete 2 x 2 dump: header, window name, colour map if there is one, then padded rows.
std::string xwdFile(const XwdLayout& layout) {
    const std::string name = "tier";
    // The 25 header words take 100 bytes; the name and its closing zero make it 105. A reader that
    // assumed 100 would start the pixels too early.
    const std::uint32_t headerSize = 100 + static_cast<std::uint32_t>(name.size()) + 1;
    const std::uint32_t colours = layout.map ? 256 : 0;
    // 10 bytes at 32 bits a pixel and 8 at 24. The two spare bytes catch a reader that steps by
    // the width instead of the stride.
    const std::uint32_t bytesPerLine = 2 * layout.bitsPerPixel / 8 + 2;  // padded, as a server may
    std::string bytes;
    for (const std::uint32_t field : {headerSize,
                                      7u,
                                      2u,
                                      24u,
                                      2u,
                                      2u,
                                      0u,
                                      layout.mostSignificantFirst ? 1u : 0u,
                                      32u,
                                      0u,
                                      32u,
                                      layout.bitsPerPixel,
                                      bytesPerLine,
                                      layout.visualClass,
                                      0xff0000u,
                                      0xff00u,
                                      0xffu,
                                      8u,
                                      256u,
                                      colours,
                                      2u,
                                      2u,
                                      0u,
                                      0u,
                                      0u}) {
        // The values above must stay in the order of the decoder's header fields, all 25 of them,
        // or later ones shift.
        putWord(bytes, field);
    }
    bytes += name;
    bytes.push_back('\0');
    for (std::uint32_t i = 0; i < colours; ++i) {
        const auto v = static_cast<std::uint8_t>(i);
        // The same value sits in all three channels, so 256 entries cover each value of each
        // channel.
        putWord(bytes, i << 16 | i << 8 | i);
        // Multiplying by 257 repeats the byte, 0xed becoming 0xeded, so the high byte the decoder
        // keeps is the mapped value itself.
        for (int channel = 0; channel < 3; ++channel) putWord(bytes, layout.map(v) * 257u, 2);
        // Flags and padding bring the entry to its 12 bytes.
        putWord(bytes, 7, 1);
        putWord(bytes, 0, 1);
    }
    const int pixelBytes = static_cast<int>(layout.bitsPerPixel / 8);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            const std::uint32_t pixel = layout.pixels[static_cast<std::size_t>(y * 2 + x)];
            for (int i = 0; i < pixelBytes; ++i) {
                // For three bytes the shifts are 16, 8, 0 with the most significant first, and 0,
                // 8, 16 otherwise.
                const int shift = layout.mostSignificantFirst ? 8 * (pixelBytes - 1 - i) : 8 * i;
                bytes.push_back(static_cast<char>(pixel >> shift));
            }
        }
        // Must match the two bytes added to bytesPerLine.
        bytes.append(2, '\0');
    }
    return bytes;
}

// The last pixel has a different byte in each channel, so a swapped byte order or channel shows,
// which plain green could not reveal.
const std::vector<std::uint32_t> FourPixels = {0xff0000, 0x00ff00, 0x0000ff, 0x123456};
const std::vector<Rgb> FourColours = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0x12, 0x34, 0x56}};

struct XwdCase {
    const char* name;
    XwdLayout layout;
};

class XwdLayouts : public ::testing::TestWithParam<XwdCase> {};

TEST_P(XwdLayouts, GiveEachPixelItsColour) {
    const RgbImage image = decodeXwd(xwdFile(GetParam().layout));
    ASSERT_EQ(image.width, 2);
    ASSERT_EQ(image.height, 2);
    // Row after row: i = 2 is the pixel at x 0, y 1.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(image.at(i % 2, i / 2), FourColours[static_cast<std::size_t>(i)]) << i;
}

// With this map a direct-colour dump must give the same colours as a true-colour one. It also
// makes the map non-null, without which no colour map is written.
std::uint8_t identity(std::uint8_t v) { return v; }

INSTANTIATE_TEST_SUITE_P(Xvfb, XwdLayouts,
                         ::testing::Values(XwdCase{"TrueColour32LeastFirst", {4, 32, false, FourPixels, nullptr}},
                                           XwdCase{"TrueColour32MostFirst", {4, 32, true, FourPixels, nullptr}},
                                           XwdCase{"TrueColour24", {4, 24, false, FourPixels, nullptr}},
                                           XwdCase{"DirectColour24", {5, 24, false, FourPixels, identity}}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(Xwd, DirectColourGoesThroughTheColourMap) {
    const auto inverse = [](std::uint8_t v) { return static_cast<std::uint8_t>(255 - v); };
    const RgbImage image = decodeXwd(xwdFile({5, 24, false, FourPixels, inverse}));
    EXPECT_EQ(image.at(0, 0), (Rgb{0, 255, 255}));
    // Inverting 0x12, 0x34 and 0x56 gives 0xed, 0xcb and 0xa9; a decoder that ignored the map
    // would return the pixel unchanged.
    EXPECT_EQ(image.at(1, 1), (Rgb{0xed, 0xcb, 0xa9}));
}

TEST(Xwd, RefusesWhatItCannotRead) {
    const std::string good = xwdFile({4, 32, false, FourPixels, nullptr});
    std::string pseudoColour = good;
    // Word 13 is the visual class; its value sits in the last of the four big-endian bytes, hence
    // + 3.
    pseudoColour[13 * 4 + 3] = 3;  // PseudoColor
    std::string oldVersion = good;
    oldVersion[1 * 4 + 3] = 6;
    // 60 bytes do not hold the header. Cutting 3 bytes removes the last row's padding and one byte
    // of its last pixel.
    for (const std::string& bad : {good.substr(0, 60), good.substr(0, good.size() - 3), pseudoColour, oldVersion}) {
        EXPECT_THROW(decodeXwd(bad), ImageFileError);
    }
}

TEST(Ppm, ReadsPixelsAfterAHeaderWithAComment) {
    std::string bytes = "P6\n# made by a test\n2 1\n255\n";
    // Samples above 127 check that bytes come back unsigned.
    bytes += std::string("\x01\x02\x03\xfd\xfe\xff", 6);
    const RgbImage image = decodePpm(bytes);
    ASSERT_EQ(image.width, 2);
    ASSERT_EQ(image.height, 1);
    EXPECT_EQ(image.at(0, 0), (Rgb{1, 2, 3}));
    EXPECT_EQ(image.at(1, 0), (Rgb{253, 254, 255}));
}

TEST(Ppm, RefusesWhatItCannotRead) {
    // In turn: the text form, a maximum of 65535 although its six bytes would fit a 16-bit pixel,
    // 3 bytes where 2 x 2 needs 12, and a header that ends after its mark.
    for (const std::string bad : {"P3\n1 1\n255\n0 0 0\n", "P6\n1 1\n65535\n123456", "P6\n2 2\n255\nabc", "P6\n"}) {
        EXPECT_THROW(decodePpm(bad), ImageFileError) << bad;
    }
}

}  // namespace
}  // namespace zem::tier
