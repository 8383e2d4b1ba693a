#pragma once
// How a terminal encodes the characters beyond ASCII, both ways: the keys it sends and the glyphs
// it is sent.

#include <cstdint>

namespace zem {

enum class TextEncoding : std::uint8_t { utf8, codePage437 };

}  // namespace zem
