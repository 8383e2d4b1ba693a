#pragma once

#include <cstdint>

namespace zem {

// How the terminal encodes characters beyond ASCII.
enum class InputEncoding : std::uint8_t { utf8, codePage437 };

}  // namespace zem
