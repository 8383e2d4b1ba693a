#pragma once
// A colour as a terminal reports a palette entry, in the forms of X11's colour names that
// terminals answer with: "rgb:r/g/b" with one to four hex digits for each channel, or "#" and
// three, six, nine or twelve hex digits. A reported entry is written back at the end; only
// text of these forms is, so what came in can never go out as anything but a colour.

#include <string_view>

namespace zem {

bool isReportedColour(std::string_view text);

}  // namespace zem
