#pragma once
// The key bytes readKey gives that the program acts on, as the PC's keyboard gives them: an
// extended key comes as ExtendedKeyPrefix, then its scan code.

#include <cstdint>

namespace zem {

inline constexpr std::uint8_t ExtendedKeyPrefix = 0x00;
// The bytes that Enter, Backspace and Escape give: CR, BS and ESC.
inline constexpr std::uint8_t EnterKey = 0x0D;
inline constexpr std::uint8_t BackspaceKey = 0x08;
inline constexpr std::uint8_t EscapeKey = 0x1B;

}  // namespace zem
