#pragma once
// The two picture files the tier reads: X window dumps (xwd, the screenshots) and binary
// portable pixmaps (P6, the program's own render after ImageMagick has turned it from PNG).

#include <stdexcept>
#include <string>
#include <string_view>

#include "rgb_image.h"

namespace zem::tier {

struct ImageFileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A Z-pixmap of a true- or direct-colour visual, 24 or 32 bits a pixel, in either byte order.
RgbImage decodeXwd(std::string_view bytes);
RgbImage decodePpm(std::string_view bytes);

std::string readWholeFile(const std::string& path);
RgbImage readXwdFile(const std::string& path);
RgbImage readPpmFile(const std::string& path);
// A screenshot as xwd took it, or as a pixmap made from one kept as PNG: told by its start.
RgbImage readScreenshotFile(const std::string& path);

}  // namespace zem::tier
