#include "terminal/inquiry/profile.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <string_view>

#include "terminal/input/terminfo_keys.h"

namespace zem {
namespace {

// Whether a terminal's palette is set, beside its answer to the palette queries.
enum class PaletteUse : std::uint8_t {
    whenAnswered,   // set where the terminal answers the queries
    always,         // answers for no entry it was not given, yet takes and shows them all
    never,          // answers, but leaves what is on screen in the old colours, or takes no set
    linuxSequence,  // takes no OSC 4 set, but shows the Linux console's ESC ] P n rr gg bb
};

// How a terminal's cursor style is put back.
enum class CursorBack : std::uint8_t {
    asReported,    // the style reported, or ESC [ 0 SP q (the user's own) where none was
    byDefault,     // ESC [ 0 SP q, the user's own, whatever was reported
    onlyReported,  // the style reported; ESC [ 0 SP q would be a style of the terminal's own
};

// Terminals known by what they answer: the first word of their name (XTVERSION) or their
// secondary attributes (DA2), where the name alone does not tell. Attributes that end in ';'
// match every answer that starts with them: the terminal's kind, whatever its version.
struct KnownTerminal {
    std::string_view name;
    std::string_view secondaryAttributes;
    PaletteUse palette;
    bool directColour;
    CursorBack cursorBack = CursorBack::asReported;
    KeyDialect keys = KeyDialect::common;
};

constexpr KnownTerminal KnownTerminals[] = {
    {"tmux", "", PaletteUse::always, true},
    // xterm shows 38;2 colours as they are (measured: 48;2;17;34;51 drawn #112233), so the last
    // picture can be left in the run's own colours when its palette goes back.
    {"XTerm", "", PaletteUse::whenAnswered, true},
    // kitty 0.26 reports its own steady block as 1 (blinking), and reports 1 once set as 0.
    {"kitty", "", PaletteUse::whenAnswered, true, CursorBack::byDefault},
    {"foot", "", PaletteUse::whenAnswered, true},
    {"WezTerm", "", PaletteUse::whenAnswered, true},
    {"ghostty", "", PaletteUse::whenAnswered, true},
    {"contour", "", PaletteUse::whenAnswered, true},
    // Konsole 22.12 takes OSC 4 sets into its table but does not repaint with them.
    {"Konsole", "", PaletteUse::never, true},
    {"", "1;115;0", PaletteUse::never, true},  // Konsole that answers no name
    // zutty 0.14 answers palette queries, but neither a set nor a reset changes anything.
    {"", "64;0;0", PaletteUse::never, true},
    // rxvt-unicode and GNU screen report no cursor style, and take 0 as a blinking block even
    // where the user's cursor is steady.
    {"", "85;", PaletteUse::whenAnswered, false, CursorBack::onlyReported},
    {"", "83;", PaletteUse::whenAnswered, false, CursorBack::onlyReported},
    // qterminal 1.2 answers no query but DA2, and takes 0 as a blinking block whatever its
    // settings.
    {"", "0;115;0", PaletteUse::whenAnswered, true, CursorBack::onlyReported},
    // PuTTY's pterm 0.78 answers one-entry palette queries yet ignores every OSC 4 set; it
    // shows the Linux palette sequence and 38;2 colours exactly.
    {"", "0;136;", PaletteUse::linuxSequence, true, CursorBack::asReported, KeyDialect::controlArrowsInOtherMode},
    // terminology 1.13 answers no palette query and ignores OSC 4 sets; 38;2 it draws exactly.
    {"terminology", "", PaletteUse::never, true},
};

// Terminals known by the TERM they set, where their answers tell nothing of their own: st
// answers neither its name nor DA2. A TERM that ends in '-' matches every TERM that starts
// with it.
struct KnownTerm {
    std::string_view term;
    int paletteEntriesPerSet;
    KeyDialect keys;
    // Draws 38;5 colours exactly, whatever its description's colors says.
    bool shows256Colours = false;
};

constexpr KnownTerm KnownTerms[] = {
    // st 0.9 applies only the first entry of an OSC 4 that sets several.
    {"st", 1, KeyDialect::editingKeysOutsideKeypadMode},
    {"st-", 1, KeyDialect::editingKeysOutsideKeypadMode},
    // Eterm 0.9.6 answers no query but the cursor report. It shows OSC 4 sets, but ignores
    // OSC 104, so a palette it never reported could not be put back; 38;5 it draws exactly
    // (its description says colors#8), 38;2 and SGR 90-97 not at all.
    {"Eterm", DefaultEntriesPerPaletteSet, KeyDialect::common, true},
    {"Eterm-", DefaultEntriesPerPaletteSet, KeyDialect::common, true},
};

// Terminals measured to repeat a glyph by REP, by their name, their DA2 or, where they answer
// neither, the TERM they set. Each was given a block, a half block in two colours and a letter,
// each followed by ESC [ n b, and drew the run (rxvt-unicode 9.30 ignores REP; none is given a
// run that ends in the window's last column, where they differ).
struct KnownRepeater {
    std::string_view name;
    std::string_view secondaryAttributes;
    std::string_view term;
    GlyphRepeat repeat;
};

constexpr KnownRepeater KnownRepeaters[] = {
    {"XTerm", "", "", GlyphRepeat::every},     // 379
    {"Konsole", "", "", GlyphRepeat::every},   // 22.12
    {"", "1;115;0", "", GlyphRepeat::every},   // Konsole that answers no name
    {"", "65;", "", GlyphRepeat::every},       // VTE 0.70 (xfce4-terminal, GNOME Terminal)
    {"", "0;136;", "", GlyphRepeat::every},    // PuTTY's pterm 0.78
    {"tmux", "", "", GlyphRepeat::asciiOnly},  // 3.3a
    {"", "", "st", GlyphRepeat::every},        // 0.9
    {"", "", "st-", GlyphRepeat::every},
};

// Terminals that show 38;2 colours as they are, by the TERM they set.
constexpr std::string_view DirectColourTerms[] = {"xterm-kitty", "alacritty",     "foot",   "foot-extra",
                                                  "wezterm",     "xterm-ghostty", "contour"};
// VTE has shown 38;2 colours since 0.36.
constexpr int FirstDirectColourVte = 3600;

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// A name's first word, as in "tmux 3.3a" or "kitty(0.26.5)".
bool firstWordIs(std::string_view name, std::string_view word) {
    return startsWith(name, word) &&
           (name.size() == word.size() || !std::isalnum(static_cast<unsigned char>(name[word.size()])));
}

bool secondaryAttributesMatch(std::string_view answered, std::string_view known) {
    return endsWith(known, ";") ? startsWith(answered, known) : answered == known;
}

const KnownTerminal* knownTerminal(const TerminalAnswers& answers) {
    const auto known = std::find_if(std::begin(KnownTerminals), std::end(KnownTerminals), [&](const KnownTerminal& k) {
        return k.name.empty() ? secondaryAttributesMatch(answers.secondaryAttributes, k.secondaryAttributes)
                              : firstWordIs(answers.name, k.name);
    });
    return known == std::end(KnownTerminals) ? nullptr : known;
}

const KnownTerm* knownTerm(std::string_view term) {
    const auto known = std::find_if(std::begin(KnownTerms), std::end(KnownTerms), [&](const KnownTerm& k) {
        return endsWith(k.term, "-") ? startsWith(term, k.term) : term == k.term;
    });
    return known == std::end(KnownTerms) ? nullptr : known;
}

GlyphRepeat glyphRepeat(const TerminalEnvironment& environment, const TerminalAnswers& answers) {
    const bool answeredWho = !answers.name.empty() || !answers.secondaryAttributes.empty();
    for (const KnownRepeater& k : KnownRepeaters) {
        const bool matches = !k.name.empty() ? firstWordIs(answers.name, k.name)
                             : !k.secondaryAttributes.empty()
                                 ? secondaryAttributesMatch(answers.secondaryAttributes, k.secondaryAttributes)
                                 // A terminal that answers for itself (tmux inside st) is not the one TERM names.
                                 : !answeredWho && (endsWith(k.term, "-") ? startsWith(environment.term, k.term)
                                                                          : environment.term == k.term);
        if (matches) return k.repeat;
    }
    return GlyphRepeat::never;
}

bool knownForDirectColour(const TerminalEnvironment& environment, const KnownTerminal* known) {
    if (known && known->directColour) return true;
    if (environment.colorTerm == "truecolor" || environment.colorTerm == "24bit") return true;
    if (endsWith(environment.term, "-direct")) return true;
    if (std::find(std::begin(DirectColourTerms), std::end(DirectColourTerms), environment.term) !=
        std::end(DirectColourTerms)) {
        return true;
    }
    int vte = 0;
    std::from_chars(environment.vteVersion.data(), environment.vteVersion.data() + environment.vteVersion.size(), vte);
    if (vte >= FirstDirectColourVte) return true;
    return environment.windowsTerminal || environment.termProgram == "iTerm.app" ||
           environment.termProgram == "WezTerm" || environment.termProgram == "vscode" ||
           environment.termProgram == "terminology";
}

bool showsPaletteSets(const TerminalEnvironment& environment, const TerminalAnswers& answers,
                      const KnownTerminal* known) {
    // terminology names itself in the environment as well as in its answers.
    const PaletteUse use = known                                      ? known->palette
                           : environment.termProgram == "terminology" ? PaletteUse::never
                                                                      : PaletteUse::whenAnswered;
    const bool answered = std::any_of(answers.palette.begin(), answers.palette.end(),
                                      [](const auto& entry) { return entry.has_value(); });
    return use == PaletteUse::always || (use == PaletteUse::whenAnswered && answered);
}

CursorStyleUse cursorStyleUse(const TerminalAnswers& answers, const KnownTerminal* known) {
    switch (known ? known->cursorBack : CursorBack::asReported) {
        case CursorBack::asReported:
            return answers.cursorStyle ? CursorStyleUse::reportedAtEnd : CursorStyleUse::defaultAtEnd;
        case CursorBack::byDefault:
            return CursorStyleUse::defaultAtEnd;
        case CursorBack::onlyReported:
            break;
    }
    return answers.cursorStyle ? CursorStyleUse::reportedAtEnd : CursorStyleUse::leftAlone;
}

}  // namespace

TerminalEnvironment TerminalEnvironment::fromProcess() {
    return {.term = environmentValue("TERM"),
            .colorTerm = environmentValue("COLORTERM"),
            .termProgram = environmentValue("TERM_PROGRAM"),
            .vteVersion = environmentValue("VTE_VERSION"),
            .windowsTerminal = std::getenv("WT_SESSION") != nullptr,
            .noColour = !environmentValue("NO_COLOR").empty(),
            .describedColours = terminfoColours(TerminfoPlaces::fromProcess())};
}

bool answersQueries(const TerminalEnvironment& environment) { return !startsWith(environment.term, "linux"); }

TerminalProfile chooseProfile(const TerminalEnvironment& environment, const TerminalAnswers& answers) {
    TerminalProfile profile;
    profile.reportedPalette = answers.palette;
    profile.reportedCursorStyle = answers.cursorStyle;
    profile.reportedCursorBlinking = answers.cursorBlinking;
    profile.altSendsEscapeReset = answers.altSendsEscapeReset;
    profile.ambiguousWide = answers.ambiguousWide.value_or(false);
    const KnownTerminal* known = knownTerminal(answers);
    const KnownTerm* knownByTerm = knownTerm(environment.term);
    profile.cursorStyle = cursorStyleUse(answers, known);
    profile.keyDialect = known ? known->keys : knownByTerm ? knownByTerm->keys : KeyDialect::common;
    profile.paletteEntriesPerSet =
        knownByTerm && !known ? knownByTerm->paletteEntriesPerSet : DefaultEntriesPerPaletteSet;
    profile.glyphRepeat = glyphRepeat(environment, answers);
    if (environment.noColour) {
        profile.colourMode = ColourMode::none;
        return profile;
    }
    profile.hasDirectColour = knownForDirectColour(environment, known);
    if (startsWith(environment.term, "linux")) {
        profile.colourMode = ColourMode::linuxPalette;
        profile.hasDirectColour = false;
    } else if (known && known->palette == PaletteUse::linuxSequence) {
        profile.colourMode = ColourMode::linuxPalette;
    } else if (showsPaletteSets(environment, answers, known)) {
        profile.colourMode = ColourMode::palette;
    } else if (profile.hasDirectColour) {
        profile.colourMode = ColourMode::directColour;
    } else if (environment.term.find("256") != std::string::npos || (knownByTerm && knownByTerm->shows256Colours)) {
        profile.colourMode = ColourMode::fixed256;
    } else {
        profile.colourMode = ColourMode::fixed16;
        profile.brightAsBold = !known && environment.describedColours && *environment.describedColours < 16;
    }
    return profile;
}

}  // namespace zem
