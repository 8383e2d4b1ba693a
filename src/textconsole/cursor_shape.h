#pragma once

namespace zem {

// The two shapes the program gives the cursor: none at all, or the underline of scan lines 6-7.
enum class CursorShape { hidden, normal };

}  // namespace zem
