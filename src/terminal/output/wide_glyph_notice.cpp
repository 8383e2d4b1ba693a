#include "terminal/output/wide_glyph_notice.h"

#include <algorithm>
#include <string_view>

#include "terminal/output/presenter.h"

namespace zem {
namespace {

constexpr std::string_view Notice = "zemapp needs ambiguous-width characters narrow; this terminal draws them wide";

}  // namespace

std::vector<std::string> wideGlyphNotice(const TerminalProfile& profile, TextEncoding encoding,
                                         const TerminalSize& size) {
    // Only UTF-8 glyphs have a width of their own to get wrong.
    if (!profile.ambiguousWide || encoding != TextEncoding::utf8 || size.rows < 1) return {};
    return {std::string(Notice.substr(0, std::min(Notice.size(), static_cast<std::size_t>(size.columns))))};
}

}  // namespace zem
