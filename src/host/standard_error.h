#pragma once
// The program's messages on standard error. They come at the end, after the terminal is put
// back, and a terminal that has stopped reading (a stalled link) must not hold the end of the
// program for ever: on a terminal a message is given at most MessageTimeout to go out.

#include <chrono>
#include <string_view>

namespace zem {

inline constexpr std::chrono::milliseconds MessageTimeout{1000};

void writeStandardError(std::string_view text);

}  // namespace zem
