#pragma once
// What a terminal can show, and what to put back at the end, chosen from its answers to the
// program's questions (inquiry.h) and from the environment where it does not answer.
// The palette is set only where the terminal is known to show the sets on screen.

#include <array>
#include <optional>
#include <string>

#include "machine/text_colours.h"
#include "terminal/input/key_dialect.h"
#include "terminal/inquiry/inquiry.h"

namespace zem {

enum class ColourMode : std::uint8_t {
    palette,       // indexed cells, the DAC through OSC 4
    linuxPalette,  // indexed cells, the DAC through ESC ] P
    directColour,  // cells in 38;2 / 48;2 colours resolved through the DAC
    fixed256,      // cells in the nearest of the 256 colours
    fixed16,       // cells in the terminal's own 16 colours, the DAC unseen
    none,          // no colour at all: glyphs in the terminal's default colours (NO_COLOR)
};

// Whether the terminal repeats the glyph just drawn by REP (ESC [ n b), and which: a run of one
// glyph in one colour then costs a few bytes, where a slow link is short of them.
enum class GlyphRepeat : std::uint8_t {
    never,
    asciiOnly,  // tmux 3.3 repeats ASCII alone and only moves the cursor for any other
    every,
};

enum class CursorStyleUse : std::uint8_t {
    reportedAtEnd,  // set for the run, and the reported style put back
    defaultAtEnd,   // set for the run, and the terminal's default (ESC [ 0 SP q) put back
    leftAlone,      // never set: the terminal's default is a style of its own, not the user's
};

// Terminals built on the vte crate (alacritty) keep only an OSC's first 16 parameters, and drop a
// palette set whose count is then even, whole: seven entries a set fit every terminal known
// to take sets of several.
inline constexpr int DefaultEntriesPerPaletteSet = 7;

struct TerminalEnvironment {
    std::string term{};
    std::string colorTerm{};
    std::string termProgram{};
    std::string vteVersion{};
    bool windowsTerminal = false;  // WT_SESSION
    bool noColour = false;         // NO_COLOR set and not empty: the user asked for no colour
    // How many colours TERM's description says the terminal has (terminfo colors).
    std::optional<int> describedColours{};

    static TerminalEnvironment fromProcess();
};

struct TerminalProfile {
    ColourMode colourMode = ColourMode::fixed16;
    // The terminal takes 38;2 colours, so the last picture can be left in them at exit.
    bool hasDirectColour = false;
    // Each palette entry as the terminal reported it (the text after "4;n;"), by ANSI index.
    std::array<std::optional<std::string>, TextColourCount> reportedPalette{};
    // The cursor's style (DECSCUSR) and blinking (mode 12) as the terminal reported them.
    std::optional<int> reportedCursorStyle;
    std::optional<bool> reportedCursorBlinking;
    // Whether the run may show the cursor as an underline: only where the style it had can be
    // put back, as reported or as the terminal's default where that is the user's own.
    CursorStyleUse cursorStyle = CursorStyleUse::defaultAtEnd;
    // The terminal reported that it sends Alt with a key as an accented letter and could send
    // ESC and the key instead (xterm's mode 1036, reset): the run asks for that, and puts it back.
    bool altSendsEscapeReset = false;
    // The terminal draws characters of ambiguous East Asian width two cells wide.
    bool ambiguousWide = false;
    // The most palette entries one OSC 4 sets (st takes only the first of a set).
    int paletteEntriesPerSet = DefaultEntriesPerPaletteSet;
    // In its own 16 colours, bright foregrounds as bold: a terminal whose description says it
    // has 8 colours, and that nothing it answered makes known, may show SGR 90-97 as the dark
    // ones (Eterm does) but shows bold as bright.
    bool brightAsBold = false;
    // Keys the terminal sends in forms of its own.
    KeyDialect keyDialect = KeyDialect::common;
    GlyphRepeat glyphRepeat = GlyphRepeat::never;

    friend bool operator==(const TerminalProfile&, const TerminalProfile&) = default;
};

// Whether a terminal may be asked what it can do: the Linux console shows an OSC or DCS it does
// not know as text. It is asked only how it decodes bytes.
bool answersQueries(const TerminalEnvironment& environment);

TerminalProfile chooseProfile(const TerminalEnvironment& environment, const TerminalAnswers& answers);

}  // namespace zem
