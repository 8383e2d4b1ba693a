#pragma once
// What a terminal that draws characters of ambiguous East Asian width two cells wide (one set
// for CJK text) shows at its top left: every block and line of the pictures is such a
// character, so the 80 x 25 picture cannot line up there, and the applicant is told why.

#include <string>
#include <vector>

#include "text/text_encoding.h"

namespace zem {

struct TerminalProfile;
struct TerminalSize;

// The notice's lines, one a row from the top; none where the glyphs take a cell each.
std::vector<std::string> wideGlyphNotice(const TerminalProfile& profile, TextEncoding encoding,
                                         const TerminalSize& size);

}  // namespace zem
