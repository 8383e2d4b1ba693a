#pragma once
// What a terminal can show, found out once at start: from one write of queries (the palette
// entries, the terminal's name, its device attributes) and their replies, and from the
// environment where a terminal does not answer.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "machine/text_colours.h"
#include "terminal/terminal_reply.h"

namespace zem {

enum class ColourMode : std::uint8_t {
    palette,       // indexed cells, the DAC through OSC 4
    linuxPalette,  // indexed cells, the DAC through ESC ] P
    directColour,  // cells in 38;2 / 48;2 colours resolved through the DAC
    fixed256,      // cells in the nearest of the 256 colours
    fixed16,       // cells in the terminal's own 16 colours, the DAC unseen
    none,          // no colour at all: glyphs in the terminal's default colours (NO_COLOR)
};

struct TerminalEnvironment {
    std::string term{};
    std::string colorTerm{};
    std::string termProgram{};
    std::string vteVersion{};
    bool windowsTerminal = false;  // WT_SESSION
    bool noColour = false;         // NO_COLOR set and not empty: the user asked for no colour

    static TerminalEnvironment fromProcess();
};

struct TerminalProfile {
    ColourMode colourMode = ColourMode::fixed16;
    // The terminal takes 38;2 colours, so the last picture can be left in them at exit.
    bool hasDirectColour = false;
    // Each palette entry as the terminal reported it (the text after "4;n;"), by ANSI index.
    std::array<std::optional<std::string>, TextColourCount> reportedPalette{};
    // The terminal reported that it sends Alt with a key as an accented letter and could send
    // ESC and the key instead (xterm's mode 1036, reset): the run asks for that, and puts it back.
    bool altSendsEscapeReset = false;
};

// The queries, in one write: every palette entry, the terminal's name, how it sends Alt with
// a key, then the device attributes, which every terminal answers last.
std::string_view capabilityQuery();

// Whether a terminal is worth asking: the Linux console shows an OSC it does not know as text.
bool answersQueries(const TerminalEnvironment& environment);

TerminalProfile chooseProfile(const TerminalEnvironment& environment, std::span<const TerminalReply> replies);

}  // namespace zem
