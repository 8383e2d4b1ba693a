#pragma once
// The ten lines that open every ZEM.APP: a block-letter logo and its caption. Written to the
// file only, never shown; the viewer knows a file by them.

#include <array>
#include <string_view>

namespace zem {

inline constexpr std::size_t BannerLineCount = 10;

// Made at build time from src/application/banner_art.txt; each line ends with LF.
extern const std::array<std::string_view, BannerLineCount> BannerLines;

}  // namespace zem
