/*
 * Turns screenshot and render files into an RgbImage. The file readers load all bytes, hand them
 * to decodeXwd or decodePpm, and put the path in front of any decoding error. Both decoders check
 * the header's sizes against the bytes at hand before they allocate the image or read a pixel. For
 * window dumps, one ChannelMap per colour turns raw pixel words into 8-bit values; a direct-colour
 * file must fill these maps before its pixels are converted.
 */
#include "image_files.h"

#include <array>
#include <bit>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace zem::tier {
namespace {

// The fields of an xwd header, each a 32-bit big-endian word, in the order they are stored.
enum XwdField : std::size_t {
    // The enumerators are word indices, so their order is the file layout. The count is set to 25
    // by hand because five more words follow colourCount that are not named here.
    headerSize,
    fileVersion,
    pixmapFormat,
    pixmapDepth,
    pixmapWidth,
    pixmapHeight,
    xOffset,
    byteOrder,
    bitmapUnit,
    bitmapBitOrder,
    bitmapPad,
    bitsPerPixel,
    bytesPerLine,
    visualClass,
    redMask,
    greenMask,
    blueMask,
    bitsPerRgb,
    colourMapEntries,
    colourCount,
    xwdFieldCount = 25,
};

constexpr std::uint32_t XwdVersion = 7;
constexpr std::uint32_t ZPixmap = 2;
constexpr std::uint32_t TrueColour = 4;
constexpr std::uint32_t DirectColour = 5;
constexpr std::uint32_t MostSignificantFirst = 1;
// Four bytes of pixel, three 16-bit intensities, then one byte each of flags and padding.
constexpr std::size_t XwdColourSize = 12;

// Does no bounds check: the caller must know that at + size lies within the bytes. The cast to an
// unsigned byte keeps values above 127 from spreading sign bits into the result.
std::uint32_t bigEndian(std::string_view bytes, std::size_t at, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

// What each value of one channel shows: itself for a true-colour visual; for a direct-colour
// one, the colour map's entry, which xwd stores after the header.
class ChannelMap {
public:
    // The shift and the width describe a mask whose bits are contiguous: 0xff00 gives shift 8 and
    // width 8. A zero mask has no lowest bit to find, hence its own case.
    explicit ChannelMap(std::uint32_t mask)
        : mask_(mask), shift_(mask ? std::countr_zero(mask) : 0), width_(std::popcount(mask)) {}

    // A value without a map entry is scaled linearly to 0-255, and top / 2 makes the division
    // round to nearest. With a 5-bit mask, 16 becomes (4080 + 15) / 31 = 132; with 8 bits a value
    // stays as it is.
    std::uint8_t operator()(std::uint32_t pixel) const {
        if (mask_ == 0) return 0;
        const std::uint32_t value = (pixel & mask_) >> shift_;
        if (value < mapped_.size() && mapped_[value] >= 0) return static_cast<std::uint8_t>(mapped_[value]);
        const std::uint32_t top = (1u << width_) - 1;
        return static_cast<std::uint8_t>((value * 255 + top / 2) / top);
    }

    // The table is made on the first call, so a true-colour image, which never calls this, leaves
    // it empty and falls to scaling. -1 marks values the file gave no entry for. The high byte of
    // the 16-bit intensity is kept: 0xabcd is stored as 0xab.
    void map(std::uint32_t pixel, std::uint16_t intensity) {
        const std::uint32_t value = (pixel & mask_) >> shift_;
        if (mapped_.empty()) mapped_.assign(std::size_t{1} << width_, -1);
        if (value < mapped_.size()) mapped_[value] = intensity >> 8;
    }

private:
    std::uint32_t mask_;
    int shift_;
    int width_;
    std::vector<int> mapped_;
};

}  // namespace

RgbImage decodeXwd(std::string_view bytes) {
    // bigEndian relies on this check for the reads of the header words below.
    if (bytes.size() < xwdFieldCount * 4) throw ImageFileError("xwd: shorter than its header");
    std::array<std::uint32_t, xwdFieldCount> field{};
    for (std::size_t i = 0; i < xwdFieldCount; ++i) field[i] = bigEndian(bytes, i * 4, 4);
    if (field[fileVersion] != XwdVersion) throw ImageFileError("xwd: not a version 7 window dump");
    if (field[pixmapFormat] != ZPixmap || (field[visualClass] != TrueColour && field[visualClass] != DirectColour)) {
        throw ImageFileError("xwd: only true- and direct-colour Z-pixmaps are read");
    }
    const std::uint32_t bits = field[bitsPerPixel];
    if (bits != 24 && bits != 32) throw ImageFileError("xwd: " + std::to_string(bits) + " bits a pixel");
    const std::size_t width = field[pixmapWidth];
    const std::size_t height = field[pixmapHeight];
    const std::size_t stride = field[bytesPerLine];
    const std::size_t pixelBytes = bits / 8;
    // Also makes the stride nonzero, which the division below needs, and keeps the dimensions
    // within int for the image. A stride larger than the pixels need is allowed, since rows may be
    // padded.
    if (width == 0 || height == 0 || width > 1 << 15 || height > 1 << 15 || stride < width * pixelBytes) {
        throw ImageFileError("xwd: impossible dimensions");
    }
    // The header size stored in the file covers the window name too, so the colour map starts
    // there and not at byte 100. Dividing the remaining bytes by the stride tests for enough rows
    // without a large multiplication.
    const std::size_t start = std::size_t{field[headerSize]} + std::size_t{field[colourCount]} * XwdColourSize;
    if (start > bytes.size() || (bytes.size() - start) / stride < height) throw ImageFileError("xwd: pixels cut short");

    ChannelMap red(field[redMask]);
    ChannelMap green(field[greenMask]);
    ChannelMap blue(field[blueMask]);
    if (field[visualClass] == DirectColour) {
        // The check on `start` has already counted these entries, so they lie within the bytes.
        for (std::size_t i = 0; i < field[colourCount]; ++i) {
            // Each entry: the pixel (32 bits), then red, green and blue (16 bits each).
            const std::size_t at = field[headerSize] + i * XwdColourSize;
            const std::uint32_t pixel = bigEndian(bytes, at, 4);
            // Each map picks its own bits out of the same pixel word, so one entry can set a
            // different value in each channel. The entry's last two bytes are not read.
            red.map(pixel, static_cast<std::uint16_t>(bigEndian(bytes, at + 4, 2)));
            green.map(pixel, static_cast<std::uint16_t>(bigEndian(bytes, at + 6, 2)));
            blue.map(pixel, static_cast<std::uint16_t>(bigEndian(bytes, at + 8, 2)));
        }
    }
    // Concerns just the pixel data; header and colour map are read big-endian either way.
    const bool mostSignificantFirst = field[byteOrder] == MostSignificantFirst;
    RgbImage image(static_cast<int>(width), static_cast<int>(height));
    for (std::size_t y = 0; y < height; ++y) {
        const std::size_t row = start + y * stride;
        for (std::size_t x = 0; x < width; ++x) {
            std::uint32_t pixel = 0;
            for (std::size_t i = 0; i < pixelBytes; ++i) {
                const auto byte = static_cast<std::uint8_t>(bytes[row + x * pixelBytes + i]);
                // The bytes 56 34 12 00 with the least significant first, and 00 12 34 56 with the
                // most significant first, both give 0x123456.
                pixel = mostSignificantFirst ? pixel << 8 | byte : pixel | std::uint32_t{byte} << (8 * i);
            }
            image.at(static_cast<int>(x), static_cast<int>(y)) = {red(pixel), green(pixel), blue(pixel)};
        }
    }
    return image;
}

RgbImage decodePpm(std::string_view bytes) {
    std::size_t at = 0;
    // The header's words are separated by white space, with comments from '#' to the line's end.
    const auto word = [&]() {
        // Loops because another comment or more white space may follow a comment. At the end of
        // the input the word comes back empty.
        for (;;) {
            while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at]))) ++at;
            if (at < bytes.size() && bytes[at] == '#') {
                while (at < bytes.size() && bytes[at] != '\n') ++at;
                continue;
            }
            break;
        }
        const std::size_t begin = at;
        while (at < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[at]))) ++at;
        return bytes.substr(begin, at - begin);
    };
    const auto number = [&]() {
        const std::string_view text = word();
        // Six digits at most keep the value under a million, so the sum below cannot overflow an
        // int.
        if (text.empty() || text.size() > 6) throw ImageFileError("ppm: a header number is missing");
        int value = 0;
        for (const char c : text) {
            if (c < '0' || c > '9') throw ImageFileError("ppm: a header number is not a number");
            value = value * 10 + (c - '0');
        }
        return value;
    };
    if (word() != "P6") throw ImageFileError("ppm: not a binary pixmap (P6)");
    const int width = number();
    const int height = number();
    const int maximum = number();
    if (width <= 0 || height <= 0 || maximum != 255) throw ImageFileError("ppm: only 8-bit pixmaps are read");
    // Exactly one byte is skipped, because a first sample such as 10 or 32 would look like white
    // space. If the header ends the file, this moves one past the end, which is why the check
    // below compares `at` with the size before subtracting.
    ++at;  // the one white-space byte before the pixels
    // The cast comes first so that the whole product is computed in std::size_t rather than int.
    const std::size_t size = static_cast<std::size_t>(width) * height * 3;
    if (at > bytes.size() || bytes.size() - at < size) throw ImageFileError("ppm: pixels cut short");
    RgbImage image(width, height);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        image.pixels[i] = {static_cast<std::uint8_t>(bytes[at + 3 * i]),
                           static_cast<std::uint8_t>(bytes[at + 3 * i + 1]),
                           static_cast<std::uint8_t>(bytes[at + 3 * i + 2])};
    }
    return image;
}

std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ImageFileError(path + ": cannot be read");
    // An empty file gives an empty string, which both decoders then refuse.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

RgbImage readXwdFile(const std::string& path) {
    // Stays outside the try block because its own error already names the path. The string must
    // outlive the decoding, which works on a view of it.
    const std::string bytes = readWholeFile(path);
    try {
        return decodeXwd(bytes);
    } catch (const ImageFileError& error) {
        throw ImageFileError(path + ": " + error.what());
    }
}

RgbImage readPpmFile(const std::string& path) {
    const std::string bytes = readWholeFile(path);
    try {
        return decodePpm(bytes);
    } catch (const ImageFileError& error) {
        throw ImageFileError(path + ": " + error.what());
    }
}

RgbImage readScreenshotFile(const std::string& path) {
    const std::string bytes = readWholeFile(path);
    try {
        // Looks for the mark at position 0 alone. A dump starts with its header size, which would
        // have to exceed a billion to begin with these two letters. Anything else goes to
        // decodeXwd, so an unknown format is reported as an xwd error.
        return bytes.rfind("P6", 0) == 0 ? decodePpm(bytes) : decodeXwd(bytes);
    } catch (const ImageFileError& error) {
        throw ImageFileError(path + ": " + error.what());
    }
}

}  // namespace zem::tier
