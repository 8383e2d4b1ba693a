#pragma once
// What a terminal answered to terminal_probe's queries, read from the raw bytes: each
// palette entry (OSC 4), the cursor's style (DECRQSS " q"), its visibility (DECRQM 25) and
// whether the device attributes came. Strings may end in ST, in BEL, or (rxvt-unicode) in a
// lone ESC before the next answer.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "verdict.h"

namespace zem::tier {

struct TerminalAnswers {
    // As "rrrr/gggg/bbbb" in 16-bit lower-case hex, by palette index.
    std::array<std::optional<std::string>, 16> palette{};
    // The DECSCUSR parameter, "" for a style the terminal says it has none of ("0$r").
    std::optional<std::string> cursorStyle;
    // DECRQM's answer for mode 25: 1 set (shown), 2 reset (hidden), 0 not recognised.
    std::optional<int> cursorShown;
    bool deviceAttributes = false;
};

TerminalAnswers readAnswers(std::string_view bytes);

// A colour as OSC 4 gives it (rgb:r/g/b with 1-4 hex digits a channel) in 16-bit form.
std::optional<std::string> normalColour(std::string_view colour);

Verdict paletteVerdict(const TerminalAnswers& before, const TerminalAnswers& after);
Verdict cursorStyleAnswerVerdict(const TerminalAnswers& before, const TerminalAnswers& after);
Verdict cursorShownAnswerVerdict(const TerminalAnswers& before, const TerminalAnswers& after);

// The bytes left unread for the shell: none passes.
Verdict unreadVerdict(std::string_view bytes);
// Bytes as a person reads them: printable ASCII as it is, the rest as \xHH (\e for ESC).
std::string visibleBytes(std::string_view bytes, std::size_t limit);

}  // namespace zem::tier
