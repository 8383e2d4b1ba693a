// The exported files read back: the .ANS stream redraws the very screen through the console's
// own ANSI interpreter, the .BIN is the cell memory, the SAUCE record describes the screen, and
// the PNG shows each glyph of the font in the DAC's colours.

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "ansi_art_files.h"
#include "console/headless_console.h"
#include "pictures/screen_picture.h"
#include "png_render.h"
#include "screen_image.h"
#include "vga_font.h"

namespace zem {
namespace {

// Puts known cells on a headless console, captures the screen and reads each exported form back by
// independent means. The .ANS stream is played into a fresh TextMachine and compared cell by cell,
// its SAUCE record and the .BIN are checked at fixed byte offsets, and the PNG is unpacked with
// zlib and sampled pixel by pixel. The PNG test draws with a small font written to a temporary
// file, so that its expected pixels do not depend on an installed one.
ScreenImage pictureOnClearedScreen(const ScreenPicture& picture) {
    HeadlessConsole console;
    console.clearScreen();
    showPicture(console, picture);
    return captureScreen(console);
}

const ScreenPicture* const Pictures[] = {&TitlePicture, &FirstFormPicture, &CommentFormPicture, &CompletionPicture};

// Cuts at the first 0x1A, the mark that ends the text, so the interpreter is never fed the record
// as if it were output. Without a mark, find returns end() and nothing is erased.
std::vector<std::uint8_t> withoutSauce(std::vector<std::uint8_t> ans) {
    const auto end = std::find(ans.begin(), ans.end(), 0x1A);
    ans.erase(end, ans.end());
    return ans;
}

void expectRedrawn(const ScreenImage& image, const std::string& what) {
    TextMachine machine;
    // A new machine has seen none of the console's state, so whatever the comparison finds on its
    // screen came from the stream alone.
    for (const std::uint8_t byte : withoutSauce(ansiText(image, "test"))) machine.deliverOutput(byte);
    for (int row = 1; row <= ScreenRows; ++row) {
        for (int column = 1; column <= ScreenColumns; ++column) {
            const Cell& want = image.cell(column, row);
            const Cell& got = machine.screen().cell(column, row);
            EXPECT_EQ(got.character, want.character) << what << ", column " << column << " row " << row;
            // A blank on black shows no foreground, so the stream need not set one for it.
            const bool blankOnBlack = want.character == ' ' && (want.attribute & 0x70) == 0;
            // Mask 0x70 keeps the three background bits. For a blank on black the result must be 0
            // there, while its foreground and blink bits may differ; every other cell must match
            // in its whole attribute.
            EXPECT_EQ(blankOnBlack ? got.attribute & 0x70 : got.attribute, blankOnBlack ? 0 : want.attribute)
                << what << ", column " << column << " row " << row;
        }
    }
}

TEST(AnsiText, RedrawsEachPictureThroughTheConsolesInterpreter) {
    for (const ScreenPicture* picture : Pictures) expectRedrawn(pictureOnClearedScreen(*picture), "a picture");
}

// Every foreground on every background, blink included, in rows drawn to the last column.
TEST(AnsiText, RedrawsEveryAttribute) {
    HeadlessConsole console;
    std::vector<Cell> cells;
    // 80 x 24 is 1920 cells, so the 256 attributes come round seven and a half times. The
    // characters are all letters, never blanks, so expectRedrawn compares every one of these
    // attributes in full.
    for (int i = 0; i < ScreenColumns * 24; ++i)
        cells.push_back({static_cast<std::uint8_t>('A' + i % 26), static_cast<std::uint8_t>(i % 256)});
    console.putCells(1, 1, ScreenColumns, 24, cells.data());
    expectRedrawn(captureScreen(console), "every attribute");
}

// Starts from the highest byte and shifts down to the lowest, so the bytes 50 00 give 0x0050,
// which is 80.
std::uint32_t littleEndian(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | b[at + static_cast<std::size_t>(i)];
    return value;
}

TEST(AnsiText, EndsWithASauceRecordOfTheScreensSizeAndFont) {
    const std::vector<std::uint8_t> ans = ansiText(pictureOnClearedScreen(TitlePicture), "title");
    // More than 129 bytes leaves room for the 128-byte record, the mark before it and some text,
    // so the indexing below stays inside the vector.
    ASSERT_GT(ans.size(), 129u);
    const std::size_t sauce = ans.size() - 128;
    EXPECT_EQ(std::string(ans.begin() + static_cast<long>(sauce), ans.begin() + static_cast<long>(sauce) + 7),
              "SAUCE00");
    EXPECT_EQ(ans[sauce - 1], 0x1A) << "an end-of-file mark stands before the record";
    EXPECT_EQ(std::string(ans.begin() + static_cast<long>(sauce) + 7, ans.begin() + static_cast<long>(sauce) + 12),
              "title");
    // The mark is at index sauce - 1, so the stream fills indexes 0 to sauce - 2 and is sauce - 1
    // bytes long.
    EXPECT_EQ(littleEndian(ans, sauce + 90, 4), sauce - 1) << "the size counts the stream, not the mark or the record";
    EXPECT_EQ(ans[sauce + 94], 1);  // character data
    EXPECT_EQ(ans[sauce + 95], 1);  // ANSi
    EXPECT_EQ(littleEndian(ans, sauce + 96, 2), 80u);
    EXPECT_EQ(littleEndian(ans, sauce + 98, 2), 25u);
    EXPECT_EQ(ans[sauce + 105] & 0x01, 0) << "bit 7 means blink";
    // Read as a C string, so the comparison also needs a zero byte straight after the name.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&ans[sauce + 106])), "IBM VGA");
}

TEST(BinaryText, IsTheCellMemoryRowAfterRow) {
    const ScreenImage image = pictureOnClearedScreen(CompletionPicture);
    const std::vector<std::uint8_t> bin = binaryText(image);
    ASSERT_EQ(bin.size(), 25u * 160u);
    for (int row = 1; row <= ScreenRows; ++row) {
        for (int column = 1; column <= ScreenColumns; ++column) {
            // Two bytes a cell, character then attribute, and 160 a row: column 3 of row 2 is at
            // 160 + 4 = 164.
            const std::size_t at = static_cast<std::size_t>((row - 1) * 160 + (column - 1) * 2);
            EXPECT_EQ(bin[at], image.cell(column, row).character);
            EXPECT_EQ(bin[at + 1], image.cell(column, row).attribute);
        }
    }
}

// A font of 256 blank glyphs but one, full, that its Unicode table gives to U+2588 (the full
// block); the glyph's own place in the font is not code page 437's.
std::string writeTestFont() {
    constexpr int FullGlyph = 5;
    // A PSF version 1 header: two magic bytes, a mode whose bit 2 says that a Unicode table
    // follows the glyphs, and the 16 bytes each glyph takes.
    std::vector<std::uint8_t> font = {0x36, 0x04, 0x02, 16};
    for (int glyph = 0; glyph < 256; ++glyph) {
        for (int line = 0; line < 16; ++line) font.push_back(glyph == FullGlyph ? 0xFF : 0x00);
    }
    // The table has one list for each glyph, in glyph order: 16-bit code points, low byte first,
    // ended by FF FF. Thus 88 25 is U+2588 and 20 00 is the space; the other glyphs have empty
    // lists but still need their end mark.
    for (int glyph = 0; glyph < 256; ++glyph) {
        if (glyph == FullGlyph) font.insert(font.end(), {0x88, 0x25});
        if (glyph == 0) font.insert(font.end(), {0x20, 0x00});
        font.insert(font.end(), {0xFF, 0xFF});
    }
    char path[] = "/tmp/export-screen-font-XXXXXX";
    const int fd = mkstemp(path);
    close(fd);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before a caller can open it. The caller removes the file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(font.data()), static_cast<long>(font.size()));
    return path;
}

struct DecodedPng {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> scanLines;  // filter byte, then RGB
    std::array<std::uint8_t, 3> pixel(std::uint32_t x, std::uint32_t y) const {
        // A row is one filter byte and three bytes a pixel. At width 1280 that is 3841 bytes, so
        // pixel (16, 0) starts at 1 + 48 = 49. The filter is not undone, so the colours are right
        // only for rows of filter type 0.
        const std::size_t at = y * (width * 3 + 1) + 1 + x * 3;
        return {scanLines[at], scanLines[at + 1], scanLines[at + 2]};
    }
};

std::uint32_t bigEndian(const std::vector<std::uint8_t>& b, std::size_t at) {
    // Each byte is widened before its shift, since a plain uint8_t would become a signed int and
    // could overflow at 24 bits.
    return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 | std::uint32_t(b[at + 2]) << 8 | b[at + 3];
}

DecodedPng decode(const std::vector<std::uint8_t>& png) {
    DecodedPng out;
    std::vector<std::uint8_t> packed;
    // Chunks start after the 8-byte signature, and each needs at least its length and type to be
    // read.
    for (std::size_t at = 8; at + 8 <= png.size();) {
        const std::uint32_t length = bigEndian(png, at);
        const std::string type(png.begin() + static_cast<long>(at) + 4, png.begin() + static_cast<long>(at) + 8);
        if (type == "IHDR") {
            out.width = bigEndian(png, at + 8);
            out.height = bigEndian(png, at + 12);
        }
        if (type == "IDAT")
            packed.insert(packed.end(), png.begin() + static_cast<long>(at) + 8,
                          png.begin() + static_cast<long>(at + 8 + length));
        // Length, type and checksum take 4 bytes each around the data, hence 12. The IDAT parts
        // are joined first and unpacked after the loop because together they make one zlib stream.
        at += 12 + length;
    }
    uLongf size = (out.width * 3 + 1) * out.height;
    out.scanLines.resize(size);
    // A failed unpacking leaves scanLines empty, which the test asserts against before it reads a
    // pixel.
    if (uncompress(out.scanLines.data(), &size, packed.data(), static_cast<uLong>(packed.size())) != Z_OK)
        out.scanLines.clear();
    return out;
}

TEST(PngRender, DrawsEachGlyphInTheColoursTheDacShowsRightNow) {
    const std::string fontPath = writeTestFont();
    const VgaFont font = loadVgaFont(fontPath);
    std::remove(fontPath.c_str());

    HeadlessConsole console;
    console.clearScreen();
    const Cell cells[] = {{0xDB, 0x0F}, {' ', 0x1F}, {0xDB, 0x1F}};
    console.putCells(1, 1, 3, 1, cells);
    console.moveCursor(2, 1);
    console.setCursorShape(CursorShape::normal);
    // The DAC is changed before the capture because renderPng gets only the captured image and the
    // font. Its levels run from 0 to 63, so 63 comes out as 255.
    console.machine().dac().setColour(63, {63, 0, 0});  // colour 15 made red, as a fade might
    const DecodedPng png = decode(renderPng(captureScreen(console), font, 2));

    // At scale 2 the 640 x 400 screen doubles, and a cell becomes 16 x 32 pixels: column 2 starts
    // at x = 16, column 3 at 32, column 4 at 48.
    ASSERT_EQ(png.width, 1280u);
    ASSERT_EQ(png.height, 800u);
    ASSERT_FALSE(png.scanLines.empty());
    const std::array<std::uint8_t, 3> red = {255, 0, 0}, blue = {0, 0, 170};
    EXPECT_EQ(png.pixel(0, 0), red) << "the full block, found through the font's table, in colour 15";
    EXPECT_EQ(png.pixel(15, 31), red);
    EXPECT_EQ(png.pixel(16, 0), blue) << "a blank shows its background";
    EXPECT_EQ(png.pixel(16, 2 * 14), red) << "the cursor underlines its cell in the cell's foreground, colour 15 here";
    EXPECT_EQ(png.pixel(16, 2 * 13), blue) << "above its two scan lines";
    EXPECT_EQ(png.pixel(32, 0), red);
    // Column 4 was not written by putCells and keeps the black of the cleared screen.
    EXPECT_EQ(png.pixel(48, 0), (std::array<std::uint8_t, 3>{0, 0, 0}));
}

TEST(VgaFont, RefusesAFileThatIsNotAnEightBySixteenFont) {
    char path[] = "/tmp/export-screen-font-XXXXXX";
    close(mkstemp(path));
    std::ofstream(path, std::ios::binary) << "not a font at all";
    EXPECT_THROW(loadVgaFont(path), std::runtime_error);
    std::remove(path);
    EXPECT_THROW(loadVgaFont("/nonexistent/font.psf.gz"), std::runtime_error);
}

}  // namespace
}  // namespace zem
