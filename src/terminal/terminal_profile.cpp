/*
 * Decides how colours are drawn on a terminal from the process's environment and the terminal's
 * answers to one string of questions. The answers yield the palette entries, the name and the Alt
 * setting, and the environment fills in what they leave open. With no replies at all,
 * chooseProfile still gives a usable profile from the environment alone.
 */
#include "terminal/terminal_profile.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace zem {
namespace {

constexpr std::string_view PaletteReplyPrefix = "4;";
constexpr std::string_view NameReplyPrefix = ">|";
// xterm's metaSendsEscape, reported reset (DECRPM state 2).
constexpr std::string_view AltSendsEscapeReset = "1036;2";

// Terminals that show 38;2 colours as they are, by the TERM they set.
constexpr std::string_view DirectColourTerms[] = {"xterm-kitty", "alacritty",     "foot",   "foot-extra",
                                                  "wezterm",     "xterm-ghostty", "contour"};
// ... and by the first word of their name reply.
constexpr std::string_view DirectColourNames[] = {"tmux", "kitty", "foot", "WezTerm", "ghostty", "contour"};
// VTE has shown 38;2 colours since 0.36.
constexpr int FirstDirectColourVte = 3600;

// An unset variable and an empty one both come back as an empty string.
std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool endsWith(std::string_view text, std::string_view suffix) {
    // The size check comes first because the subtraction would wrap round for a shorter text, and
    // substr would throw.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// "4;<index>;<colour>" for one entry; replies without an index are of no use.
void takePaletteReply(std::string_view body, TerminalProfile& profile) {
    if (!startsWith(body, PaletteReplyPrefix)) return;
    body.remove_prefix(PaletteReplyPrefix.size());
    int index = -1;
    const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), index);
    // "4;12;rgb:ff/00/00" gives index 12 and stops at the second semicolon. "4;12" ends with no
    // colour and is dropped, as is a body with no number after the prefix.
    if (error != std::errc() || end == body.data() + body.size() || *end != ';') return;
    if (index < 0 || index >= TextColourCount) return;
    const std::string_view colour = body.substr(static_cast<std::size_t>(end - body.data()) + 1);
    // The colour is kept as the terminal wrote it, and a later answer for the same entry replaces
    // the earlier one.
    if (!colour.empty()) profile.reportedPalette[static_cast<std::size_t>(index)] = std::string(colour);
}

// The view points into the reply's own body, so it is good only while the replies live. Without a
// name reply it is empty, which matches none of the known names.
std::string_view nameIn(std::span<const TerminalReply> replies) {
    for (const TerminalReply& reply : replies) {
        if (reply.kind == TerminalReply::Kind::deviceControlString && startsWith(reply.body, NameReplyPrefix)) {
            return std::string_view(reply.body).substr(NameReplyPrefix.size());
        }
    }
    return {};
}

bool knownForDirectColour(const TerminalEnvironment& environment, std::string_view name) {
    if (environment.colorTerm == "truecolor" || environment.colorTerm == "24bit") return true;
    if (endsWith(environment.term, "-direct")) return true;
    if (std::find(std::begin(DirectColourTerms), std::end(DirectColourTerms), environment.term) !=
        std::end(DirectColourTerms)) {
        return true;
    }
    for (const std::string_view known : DirectColourNames) {
        // Only the start is compared, since a version may follow the name, as in "tmux 3.4".
        if (startsWith(name, known)) return true;
    }
    // Stays 0 when the variable is empty or not a number, which falls below the threshold; "6003"
    // passes it.
    int vte = 0;
    std::from_chars(environment.vteVersion.data(), environment.vteVersion.data() + environment.vteVersion.size(), vte);
    if (vte >= FirstDirectColourVte) return true;
    return environment.windowsTerminal || environment.termProgram == "iTerm.app" ||
           environment.termProgram == "WezTerm" || environment.termProgram == "vscode";
}

}  // namespace

TerminalEnvironment TerminalEnvironment::fromProcess() {
    return {.term = environmentValue("TERM"),
            .colorTerm = environmentValue("COLORTERM"),
            .termProgram = environmentValue("TERM_PROGRAM"),
            .vteVersion = environmentValue("VTE_VERSION"),
            .windowsTerminal = std::getenv("WT_SESSION") != nullptr,
            .noColour = !environmentValue("NO_COLOR").empty()};
}

// Asks for the 16 palette entries, the name, the state of mode 1036 and, last, the primary
// attributes. Terminals answer in order and nearly all answer the last question, so its reply
// shows that nothing more is coming for those before it.
std::string_view capabilityQuery() {
    return "\x1B]4;0;?;1;?;2;?;3;?;4;?;5;?;6;?;7;?;8;?;9;?;10;?;11;?;12;?;13;?;14;?;15;?\x1B\\"
           "\x1B[>q"
           "\x1B[?1036$p"
           "\x1B[c";
}

bool answersQueries(const TerminalEnvironment& environment) { return !startsWith(environment.term, "linux"); }

TerminalProfile chooseProfile(const TerminalEnvironment& environment, std::span<const TerminalReply> replies) {
    TerminalProfile profile;
    // Read before the no-colour return, so that even a colourless profile carries the Alt setting.
    for (const TerminalReply& reply : replies) {
        if (reply.kind == TerminalReply::Kind::operatingSystemCommand) takePaletteReply(reply.body, profile);
        if (reply.kind == TerminalReply::Kind::modeReport && reply.body == AltSendsEscapeReset) {
            profile.altSendsEscapeReset = true;
        }
    }
    if (environment.noColour) {
        profile.colourMode = ColourMode::none;
        return profile;
    }
    const std::string_view name = nameIn(replies);
    profile.hasDirectColour = knownForDirectColour(environment, name);
    const bool paletteAnswered = std::any_of(profile.reportedPalette.begin(), profile.reportedPalette.end(),
                                             [](const auto& entry) { return entry.has_value(); });
    // The order of these cases matters. A TERM starting with "linux" wins over everything, even
    // COLORTERM=truecolor. A single palette answer is enough to prefer the palette to direct
    // colour, though hasDirectColour stays set. With no answers, xterm-256color gives directColour
    // if COLORTERM is truecolor and fixed256 if nothing speaks for direct colour, while plain
    // xterm then gives fixed16.
    if (startsWith(environment.term, "linux")) {
        profile.colourMode = ColourMode::linuxPalette;
        profile.hasDirectColour = false;
    } else if (paletteAnswered || startsWith(name, "tmux")) {
        // A tmux pane answers only for entries it was given, yet it takes and shows them all.
        profile.colourMode = ColourMode::palette;
    } else if (profile.hasDirectColour) {
        profile.colourMode = ColourMode::directColour;
    } else if (environment.term.find("256") != std::string::npos) {
        profile.colourMode = ColourMode::fixed256;
    } else {
        profile.colourMode = ColourMode::fixed16;
    }
    return profile;
}

}  // namespace zem
