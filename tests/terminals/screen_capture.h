#pragma once
// A screenshot of the whole X display named by DISPLAY, taken with xwd, as its file's bytes.
// Each terminal has a display of its own, so the screen is the terminal's window.

#include <string>

namespace zem::tier {

// Empty when xwd could not be run or gave nothing.
std::string captureScreen();

}  // namespace zem::tier
