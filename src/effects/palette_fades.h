#pragma once
// Palette fades: N = 60 x duration / 1000 steps plus one, each a 1 ms wait and then one palette
// computed by the integer formula below and written for colours first..last.

#include <cstdint>

#include "effects/palette.h"
#include "textconsole/text_console.h"

namespace zem {

inline constexpr std::uint8_t GreyLevel = 45;

// The step count for a duration, in 32-bit signed arithmetic.
std::int32_t fadeStepCount(std::int16_t duration);

// One channel's value at step k of n, from start to end: start + (k x d) / n, where d is
// end - start read as a signed 8-bit value, all 32-bit signed and truncated toward zero.
std::uint8_t fadeChannel(std::uint8_t start, std::uint8_t end, std::int32_t k, std::int32_t n);

void fadeToBlack(TextConsole& console, const PaletteSnapshot& snapshot, std::int16_t first, std::int16_t last,
                 std::int16_t duration);
void fadeToGrey(TextConsole& console, const PaletteSnapshot& snapshot, std::int16_t first, std::int16_t last,
                std::int16_t duration);
void fadeFromBlack(TextConsole& console, const PaletteSnapshot& snapshot, std::int16_t first, std::int16_t last,
                   std::int16_t duration);

}  // namespace zem
