#pragma once
// A picture as rows of 8-bit red, green and blue: what a screenshot or a rendered screen
// becomes before the tier looks at its cells.

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace zem::tier {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The largest difference in any one channel: two colours this close look the same.
inline int colourDistance(Rgb a, Rgb b) {
    const int red = std::abs(a.red - b.red);
    const int green = std::abs(a.green - b.green);
    const int blue = std::abs(a.blue - b.blue);
    return red > green ? (red > blue ? red : blue) : (green > blue ? green : blue);
}

// Brightness as the eye weighs the channels (Rec. 601), 0-255.
inline double luminance(Rgb c) { return 0.299 * c.red + 0.587 * c.green + 0.114 * c.blue; }

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;  // row after row

    RgbImage() = default;
    RgbImage(int w, int h, Rgb fill = {}) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}

    Rgb& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// A rectangle of pixels, right and bottom excluded.
struct PixelBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

}  // namespace zem::tier
