// How the colour mode is chosen from what the terminal answered and from the environment, and
// what of the answers is kept to be put back.

#include "terminal/inquiry/profile.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/case_names.h"

namespace zem {
namespace {

// What a terminal answered: one palette entry or none, its name, its secondary attributes.
TerminalAnswers answered(bool palette, std::string name = "", std::string secondaryAttributes = "") {
    TerminalAnswers answers;
    // A single entry is enough to stand for a palette that answers. Its colour has no part in the
    // choice.
    if (palette) answers.palette[0] = "rgb:0000/0000/0000";
    answers.name = std::move(name);
    answers.secondaryAttributes = std::move(secondaryAttributes);
    // Set even where nothing else is given, so answered(false) is a terminal that replied to the
    // last question and skipped the rest. The rows with empty braces are terminals that sent no
    // reply at all.
    answers.primaryAttributes = true;
    return answers;
}

// What is known of a terminal on one side, the expected choice on the other. Direct colour is a
// field of its own because a terminal used through its palette may also draw 38;2 colours.
struct ProfileCase {
    const char* what;
    TerminalEnvironment environment;
    TerminalAnswers answers;
    ColourMode mode;
    bool directColour;

    friend void PrintTo(const ProfileCase& c, std::ostream* os) { *os << c.what; }
};

// The rows fix which evidence wins. NO_COLOR beats everything, even the Linux console. TERM=linux
// beats COLORTERM. Konsole and Zutty, told by name or attributes, lose the palette although they
// answer for it. Otherwise a palette answer beats COLORTERM, which still sets direct colour. With
// no such evidence TERM decides: screen-256color gives 256 colours, plain xterm 16. VTE's version
// is compared with a threshold, so 7600 has direct colour and 3405 does not. Konsoles is not
// Konsole, so that row keeps its palette.
const ProfileCase ProfileCases[] = {
    // It draws 38;2 colours as they are too: the last picture is left in them at the end.
    {"xterm answers the palette",
     {.term = "xterm-256color"},
     answered(true, "XTerm(379)", "41;379;0"),
     ColourMode::palette,
     true},
    {"alacritty answers the palette and no name",
     {.term = "xterm-256color", .colorTerm = "truecolor"},
     answered(true, "", "0;1700;1"),
     ColourMode::palette,
     true},
    {"a tmux pane answers only its name",
     {.term = "tmux-256color"},
     answered(false, "tmux 3.3a", "84;0;0"),
     ColourMode::palette,
     true},
    {"the name outweighs a TERM that says screen",
     {.term = "screen"},
     answered(false, "tmux 3.3a"),
     ColourMode::palette,
     true},
    {"konsole answers the palette but does not show sets",
     {.term = "xterm-256color"},
     answered(true, "Konsole 22.12.3", "1;115;0"),
     ColourMode::directColour,
     true},
    {"konsole known by its attributes alone",
     {.term = "xterm-256color"},
     answered(true, "", "1;115;0"),
     ColourMode::directColour,
     true},
    {"zutty answers the palette but takes no set",
     {.term = "xterm-256color"},
     answered(true, "", "64;0;0"),
     ColourMode::directColour,
     true},
    {"a name is known by its first word only",
     {.term = "xterm"},
     answered(true, "Konsoles", ""),
     ColourMode::palette,
     false},
    {"screen answers only the attributes",
     {.term = "screen"},
     answered(false, "", "83;40900;0"),
     ColourMode::fixed16,
     false},
    {"screen with 256 colours", {.term = "screen-256color"}, answered(false), ColourMode::fixed256, false},
    {"COLORTERM says truecolor",
     {.term = "xterm-256color", .colorTerm = "truecolor"},
     answered(false),
     ColourMode::directColour,
     true},
    {"COLORTERM says 24bit and nothing answers",
     {.term = "xterm", .colorTerm = "24bit"},
     {},
     ColourMode::directColour,
     true},
    {"kitty by its TERM", {.term = "xterm-kitty"}, answered(false), ColourMode::directColour, true},
    {"VTE by its version",
     {.term = "xterm-256color", .vteVersion = "7600"},
     answered(false),
     ColourMode::directColour,
     true},
    {"an old VTE", {.term = "xterm-256color", .vteVersion = "3405"}, answered(false), ColourMode::fixed256, false},
    {"palette and direct colour both",
     {.term = "xterm-256color", .colorTerm = "truecolor"},
     answered(true),
     ColourMode::palette,
     true},
    {"the Linux console", {.term = "linux", .colorTerm = "truecolor"}, {}, ColourMode::linuxPalette, false},
    {"a plain xterm that answers nothing", {.term = "xterm"}, {}, ColourMode::fixed16, false},
    {"NO_COLOR outweighs a palette that answers",
     {.term = "xterm-256color", .colorTerm = "truecolor", .noColour = true},
     answered(true, "XTerm(379)", "41;379;0"),
     ColourMode::none,
     false},
    {"NO_COLOR on the Linux console", {.term = "linux", .noColour = true}, {}, ColourMode::none, false},
};

class TerminalProfileChoice : public ::testing::TestWithParam<ProfileCase> {};

// Mode and direct colour are checked separately, since palette mode occurs in the table with
// direct colour and without it.
TEST_P(TerminalProfileChoice, FollowsTheAnswersThenTheEnvironment) {
    const ProfileCase& c = GetParam();
    const TerminalProfile profile = chooseProfile(c.environment, c.answers);
    EXPECT_EQ(profile.colourMode, c.mode);
    EXPECT_EQ(profile.hasDirectColour, c.directColour);
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalProfileChoice, ::testing::ValuesIn(ProfileCases),
                         test_support::NamedAfter<&ProfileCase::what>{});

// Terminals known by their answers or their TERM for how they take palette sets and send keys.
struct KnownTerminalCase {
    const char* what;
    TerminalEnvironment environment;
    TerminalAnswers answers;
    ColourMode mode;
    // How many palette entries one sequence may carry. For st it is 1, for the other terminals
    // here the default.
    int entriesPerSet;
    KeyDialect keys;

    friend void PrintTo(const KnownTerminalCase& c, std::ostream* os) { *os << c.what; }
};

// Narrow matches, each with a near miss beside it. Attributes 0;136;0 mean pterm, while 0;1700;1
// shares the kind 0 and stays common, so the version counts too. TERM st and st-256color mean st,
// stterm-like does not. What a terminal says of itself outweighs TERM: with a tmux name,
// st-256color gets neither st's single entry nor its keys. Eterm goes the other way, its TERM
// giving 256 colours although 8 are described.
const KnownTerminalCase KnownTerminalCases[] = {
    {"pterm answers one palette entry but takes only the Linux sequence",
     {.term = "xterm"},
     answered(true, "", "0;136;0"),
     ColourMode::linuxPalette,
     DefaultEntriesPerPaletteSet,
     KeyDialect::controlArrowsInOtherMode},
    {"pterm with TERM=putty-256color",
     {.term = "putty-256color"},
     answered(true, "", "0;136;0"),
     ColourMode::linuxPalette,
     DefaultEntriesPerPaletteSet,
     KeyDialect::controlArrowsInOtherMode},
    {"another terminal of DA2 kind 0 keeps the common forms",
     {.term = "xterm"},
     answered(true, "", "0;1700;1"),
     ColourMode::palette,
     DefaultEntriesPerPaletteSet,
     KeyDialect::common},
    {"st by its TERM",
     {.term = "st-256color"},
     answered(true),
     ColourMode::palette,
     1,
     KeyDialect::editingKeysOutsideKeypadMode},
    {"st of 8 colours",
     {.term = "st"},
     answered(true),
     ColourMode::palette,
     1,
     KeyDialect::editingKeysOutsideKeypadMode},
    {"a TERM that only begins with st",
     {.term = "stterm-like"},
     answered(true),
     ColourMode::palette,
     DefaultEntriesPerPaletteSet,
     KeyDialect::common},
    {"tmux inside st answers for itself",
     {.term = "st-256color"},
     answered(false, "tmux 3.3a", "84;0;0"),
     ColourMode::palette,
     DefaultEntriesPerPaletteSet,
     KeyDialect::common},
    // It answers nothing but the cursor report, and its description says 8 colours.
    {"Eterm by its TERM",
     {.term = "Eterm", .describedColours = 8},
     {},
     ColourMode::fixed256,
     DefaultEntriesPerPaletteSet,
     KeyDialect::common},
    {"Eterm's colour TERM",
     {.term = "Eterm-color", .describedColours = 8},
     {},
     ColourMode::fixed256,
     DefaultEntriesPerPaletteSet,
     KeyDialect::common},
    {"terminology by its name",
     {.term = "xterm-256color"},
     answered(false, "terminology 1.13.0", "61;337;0"),
     ColourMode::directColour,
     DefaultEntriesPerPaletteSet,
     KeyDialect::common},
    // Over a link that passes no answer, its TERM_PROGRAM still tells.
    {"terminology by TERM_PROGRAM alone",
     {.term = "xterm-256color", .termProgram = "terminology"},
     {},
     ColourMode::directColour,
     DefaultEntriesPerPaletteSet,
     KeyDialect::common},
    {"terminology's TERM_PROGRAM outweighs a palette answer",
     {.term = "xterm-256color", .termProgram = "terminology"},
     answered(true),
     ColourMode::directColour,
     DefaultEntriesPerPaletteSet,
     KeyDialect::common},
};

class KnownTerminalChoice : public ::testing::TestWithParam<KnownTerminalCase> {};

// The three results are checked together because one identification drives them all: a terminal
// taken for pterm must get the Linux palette sequence and pterm's arrow keys alike.
TEST_P(KnownTerminalChoice, TakesItsPaletteSetsAndKeysAsItDoes) {
    const KnownTerminalCase& c = GetParam();
    const TerminalProfile profile = chooseProfile(c.environment, c.answers);
    EXPECT_EQ(profile.colourMode, c.mode);
    EXPECT_EQ(profile.paletteEntriesPerSet, c.entriesPerSet);
    EXPECT_EQ(profile.keyDialect, c.keys);
}

INSTANTIATE_TEST_SUITE_P(Terminals, KnownTerminalChoice, ::testing::ValuesIn(KnownTerminalCases),
                         test_support::NamedAfter<&KnownTerminalCase::what>{});

// Expects how far the terminal may be relied on to repeat a glyph by REP, the control sequence
// that draws the preceding character again: any glyph, ASCII alone, or none.
struct GlyphRepeatCase {
    const char* what;
    TerminalEnvironment environment;
    TerminalAnswers answers;
    GlyphRepeat repeat;

    friend void PrintTo(const GlyphRepeatCase& c, std::ostream* os) { *os << c.what; }
};

// Repeating needs positive evidence, and never is the result without it. A name or attributes will
// do; a TERM of st will do as well, but one of xterm will not, as the row with nothing but DA1
// shows. For tmux the name again overrides the TERM of st. The last row guards the comparison of
// attributes: 0;1360;0 begins with the same characters as 0;136, so the separator after the
// version has to be part of the match.
const GlyphRepeatCase GlyphRepeatCases[] = {
    {"xterm by its name", {.term = "xterm-256color"}, answered(true, "XTerm(379)", "41;379;0"), GlyphRepeat::every},
    {"VTE by its DA2", {.term = "xterm-256color"}, answered(true, "", "65;7006;1"), GlyphRepeat::every},
    {"Konsole by its name",
     {.term = "xterm-256color"},
     answered(false, "Konsole 22.12.3", "1;115;0"),
     GlyphRepeat::every},
    {"Konsole by its DA2", {.term = "xterm-256color"}, answered(false, "", "1;115;0"), GlyphRepeat::every},
    {"pterm by its DA2", {.term = "xterm"}, answered(true, "", "0;136;0"), GlyphRepeat::every},
    {"st by its TERM", {.term = "st-256color"}, answered(true), GlyphRepeat::every},
    {"tmux repeats ASCII alone",
     {.term = "tmux-256color"},
     answered(false, "tmux 3.3a", "84;0;0"),
     GlyphRepeat::asciiOnly},
    {"tmux inside st answers for itself",
     {.term = "st-256color"},
     answered(false, "tmux 3.3a", "84;0;0"),
     GlyphRepeat::asciiOnly},
    {"rxvt-unicode ignores REP", {.term = "rxvt-unicode-256color"}, answered(true, "", "85;95;0"), GlyphRepeat::never},
    // Many terminals call themselves xterm: TERM tells nothing of REP.
    {"a terminal that answers only DA1",
     {.term = "xterm-256color", .colorTerm = "truecolor"},
     answered(false),
     GlyphRepeat::never},
    {"a DA2 that only begins like pterm's", {.term = "xterm"}, answered(true, "", "0;1360;0"), GlyphRepeat::never},
};

class GlyphRepeatChoice : public ::testing::TestWithParam<GlyphRepeatCase> {};

TEST_P(GlyphRepeatChoice, OnlyWhereTheTerminalWasSeenToRepeat) {
    const GlyphRepeatCase& c = GetParam();
    // A wrong yes costs more than a wrong never: a terminal that ignores REP would leave the
    // repeated cells undrawn, while writing the glyphs out costs only bytes.
    EXPECT_EQ(chooseProfile(c.environment, c.answers).glyphRepeat, c.repeat);
}

INSTANTIATE_TEST_SUITE_P(Terminals, GlyphRepeatChoice, ::testing::ValuesIn(GlyphRepeatCases),
                         test_support::NamedAfter<&GlyphRepeatCase::what>{});

// Expects whether bright colours are to be shown by means of bold, the usual way to reach the
// upper eight colours on a terminal that has codes for eight.
struct BrightAsBoldCase {
    const char* what;
    TerminalEnvironment environment;
    TerminalAnswers answers;
    bool brightAsBold;

    friend void PrintTo(const BrightAsBoldCase& c, std::ostream* os) { *os << c.what; }
};

// Eight described colours are needed but not sufficient. The flag stays off once anything better
// is known: Eterm's TERM, GNU screen's attributes, or a palette that answers. An absent
// description does not count as eight, and neither does one of sixteen.
const BrightAsBoldCase BrightAsBoldCases[] = {
    {"eight colours described, nothing answered", {.term = "rxvt", .describedColours = 8}, {}, true},
    // Eterm draws 38;5 colours, and gets those.
    {"Eterm", {.term = "Eterm", .describedColours = 8}, {}, false},
    {"sixteen colours described", {.term = "xterm-16color", .describedColours = 16}, {}, false},
    {"no description", {.term = "unknown"}, {}, false},
    {"GNU screen is known by its answers",
     {.term = "screen", .describedColours = 8},
     answered(false, "", "83;40900;0"),
     false},
    {"eight colours described, but the palette shown", {.term = "xterm", .describedColours = 8}, answered(true), false},
};

class BrightAsBoldChoice : public ::testing::TestWithParam<BrightAsBoldCase> {};

// The first row is the one that turns the flag on. Each of the others changes a condition or adds
// evidence, and must turn it off.
TEST_P(BrightAsBoldChoice, OnlyWhereEightColoursAreAllTheTerminalIsKnownFor) {
    const BrightAsBoldCase& c = GetParam();
    EXPECT_EQ(chooseProfile(c.environment, c.answers).brightAsBold, c.brightAsBold);
}

INSTANTIATE_TEST_SUITE_P(Terminals, BrightAsBoldChoice, ::testing::ValuesIn(BrightAsBoldCases),
                         test_support::NamedAfter<&BrightAsBoldCase::what>{});

// What the terminal reported has to reach the profile unchanged, since it is sent back at the end.
TEST(TerminalProfile, KeepsWhatIsToBePutBackAsTheTerminalReportedIt) {
    TerminalAnswers answers = answered(true);
    // Written in another form than entry 0, which is rgb:. Both must come through as the strings
    // they were, without being brought to one notation.
    answers.palette[15] = "#ffffff";
    answers.cursorStyle = 2;
    // A cursor reported as not blinking is a state to put back as well, so false has to be carried
    // over like any other report.
    answers.cursorBlinking = false;
    answers.altSendsEscapeReset = true;
    const TerminalProfile profile = chooseProfile({.term = "xterm"}, answers);
    EXPECT_EQ(profile.reportedPalette, answers.palette);
    EXPECT_EQ(profile.reportedCursorStyle, 2);
    EXPECT_EQ(profile.reportedCursorBlinking, false);
    EXPECT_TRUE(profile.altSendsEscapeReset);
}

// The expected use says how the style is restored at the end: by the reported number, by the
// terminal's default, or not at all because it was never changed.
struct CursorStyleCase {
    const char* what;
    TerminalAnswers answers;
    CursorStyleUse use;

    friend void PrintTo(const CursorStyleCase& c, std::ostream* os) { *os << c.what; }
};

// The answers are taken by value, so the row's helper call can be passed straight in and the style
// is set on this function's own copy.
TerminalAnswers withCursorStyle(TerminalAnswers answers, int style) {
    answers.cursorStyle = style;
    return answers;
}

// A reported style normally wins, even for kind 85, which is otherwise left alone. Kitty is the
// exception: it sends a report, but its name makes the default the thing to restore. Without a
// report, the attributes decide whether a default can be relied on: 85, 83 and qterminal's 0;115;0
// mean hands off, anything else here means default. The kind must match as a whole number from the
// start, so 185;1;0 is not taken for 85.
const CursorStyleCase CursorStyleCases[] = {
    {"xterm reports its style", withCursorStyle(answered(true, "XTerm(379)", "41;379;0"), 2),
     CursorStyleUse::reportedAtEnd},
    {"kitty's report is not its style: its default is", withCursorStyle(answered(true, "kitty(0.26.5)"), 1),
     CursorStyleUse::defaultAtEnd},
    {"konsole reports none: its default is the user's", answered(true, "Konsole 22.12.3", "1;115;0"),
     CursorStyleUse::defaultAtEnd},
    {"a terminal that answers nothing", answered(false), CursorStyleUse::defaultAtEnd},
    {"rxvt-unicode reports none and has a default of its own", answered(true, "", "85;95;0"),
     CursorStyleUse::leftAlone},
    {"GNU screen, of any version", answered(false, "", "83;40900;0"), CursorStyleUse::leftAlone},
    {"qterminal answers only its attributes", answered(false, "", "0;115;0"), CursorStyleUse::leftAlone},
    {"a kind number that only ends like rxvt's", answered(true, "", "185;1;0"), CursorStyleUse::defaultAtEnd},
    {"a report outweighs the kind", withCursorStyle(answered(true, "", "85;95;0"), 4), CursorStyleUse::reportedAtEnd},
};

class CursorStyleChoice : public ::testing::TestWithParam<CursorStyleCase> {};

// TERM is the same for each row, so the answers alone make the difference.
TEST_P(CursorStyleChoice, ChangesTheStyleOnlyWhereItCanBePutBack) {
    EXPECT_EQ(chooseProfile({.term = "xterm-256color"}, GetParam().answers).cursorStyle, GetParam().use);
    // NO_COLOR turns the colour mode to none, but the cursor's shape is no colour, so the second
    // call must give the same use as the first.
    EXPECT_EQ(chooseProfile({.term = "xterm-256color", .noColour = true}, GetParam().answers).cursorStyle,
              GetParam().use)
        << "with NO_COLOR too";
}

INSTANTIATE_TEST_SUITE_P(Terminals, CursorStyleChoice, ::testing::ValuesIn(CursorStyleCases),
                         test_support::NamedAfter<&CursorStyleCase::what>{});

// The variants of the console count too: linux-16color is refused like linux, so the check cannot
// be plain equality with one name.
TEST(TerminalProfile, OnlyTheLinuxConsoleIsNotAsked) {
    EXPECT_FALSE(answersQueries({.term = "linux"}));
    EXPECT_FALSE(answersQueries({.term = "linux-16color"}));
    EXPECT_TRUE(answersQueries({.term = "xterm"}));
}

}  // namespace
}  // namespace zem
