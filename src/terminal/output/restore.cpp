/*
 * Builds the escape sequences that undo a run's palette and cursor changes, appending them to the
 * caller's string and sending nothing itself. Both functions take the terminal's reported values
 * from the profile and fall back to a reset where none can be used.
 */
#include "terminal/output/restore.h"

#include "terminal/inquiry/reported_colour.h"

namespace zem {
namespace {

constexpr std::string_view StringTerminator = "\x1B\\";
constexpr std::string_view ResetPalette = "\x1B]104";
// The Linux console's palette reset, which PuTTY takes too; it asks for no colours back.
constexpr std::string_view ResetLinuxPalette = "\x1B]R";
constexpr std::string_view DefaultCursorStyle = "\x1B[0 q";

}  // namespace

void appendPaletteRestore(const TerminalProfile& profile, std::string& out) {
    if (profile.colourMode == ColourMode::linuxPalette) {
        out += ResetLinuxPalette;
        return;
    }
    // Gathered so that one reset names them all: entries 3 and 9 give ";3;9" after the 104.
    std::string unreported;
    int unreportedCount = 0;
    for (int entry = 0; entry < TextColourCount; ++entry) {
        const auto& reported = profile.reportedPalette[static_cast<std::size_t>(entry)];
        // The reported text is copied into the sequence as it stands, so its form is checked
        // first.
        if (reported && isReportedColour(*reported)) {
            out += "\x1B]4;" + std::to_string(entry) + ";" + *reported;
            out += StringTerminator;
        } else {
            unreported += ";" + std::to_string(entry);
            ++unreportedCount;
        }
    }
    if (unreportedCount == TextColourCount) {
        out += ResetPalette;  // none was reported: the whole palette goes back
        out += StringTerminator;
    } else if (unreportedCount > 0) {
        out += ResetPalette;
        out += unreported;
        out += StringTerminator;
    }
}

void appendCursorStyleRestore(const TerminalProfile& profile, std::string& out) {
    if (profile.cursorStyle == CursorStyleUse::reportedAtEnd && profile.reportedCursorStyle) {
        out += "\x1B[" + std::to_string(*profile.reportedCursorStyle) + " q";
    } else {
        out += DefaultCursorStyle;
    }
    // The style sequence also selects blinking or steady, so the reported blinking must follow it.
    if (profile.reportedCursorBlinking) out += *profile.reportedCursorBlinking ? "\x1B[?12h" : "\x1B[?12l";
}

}  // namespace zem
