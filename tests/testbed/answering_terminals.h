#pragma once
// Terminals that answer the program's questions as the measured ones do (docs/terminals.md): each
// answer byte for byte as that terminal gave it, empty where it gives none. The palette they
// report is xterm's default (xterm_palette.h), as each measured terminal here was left.
// terminal_answerer.h plays them.

#include <cstddef>
#include <optional>
#include <string_view>

#include "testbed/xterm_palette.h"

namespace zem::testbed {

struct AnsweringTerminal {
    std::string_view what;
    // The most entries a palette query may name and still be answered; 0: never answered.
    std::size_t entriesAnsweredInAQuery = 0;
    bool firstEntryOnly = false;  // a query of several entries is answered for its first alone
    // How each palette answer ends; none: as the query ended.
    std::optional<std::string_view> paletteEnd{};
    std::string_view name{};                 // XTVERSION
    std::string_view secondaryAttributes{};  // DA2
    std::string_view cursorStyle{};          // DECRQSS for DECSCUSR
    std::string_view cursorBlinking{};       // DECRQM, mode 12
    std::string_view primaryAttributes{};    // DA1
    std::string_view statusReport{};         // DSR 5
    bool reportsDefaultColours = false;      // OSC 10, 11 and 12: foreground, background, cursor
    bool decodesUtf8 = true;
    // Characters of ambiguous East Asian width take two cells, as xterm -cjk_width draws them.
    bool ambiguousWide = false;
    bool reportsCursor = true;  // where the probe's bytes left the cursor, decoded as the terminal decodes them
    // What such a terminal sets in the environment.
    std::string_view term = "xterm-256color";
    std::string_view colorTerm{};
    std::string_view vteVersion{};
    std::string_view termProgram{};
};

// Answers a palette query of any length, each entry in the ending the query came in. Its status
// report and default colours were measured too; the other terminals' were not.
inline constexpr AnsweringTerminal Xterm{.what = "xterm 379",
                                         .entriesAnsweredInAQuery = PaletteEntries,
                                         .firstEntryOnly = false,
                                         .paletteEnd = std::nullopt,
                                         .name = "\x1BP>|XTerm(379)\x1B\\",
                                         .secondaryAttributes = "\x1B[>41;379;0c",
                                         .cursorStyle = "\x1BP1$r2 q\x1B\\",
                                         .cursorBlinking = "\x1B[?12;2$y",
                                         .primaryAttributes = "\x1B[?64;1;2;6;9;15;16;17;18;21;22;28c",
                                         .statusReport = "\x1B[0n",
                                         .reportsDefaultColours = true};

// Answers a query of several entries for its first alone, and ends each answer in BEL.
inline constexpr AnsweringTerminal Konsole{.what = "konsole 22.12",
                                           .entriesAnsweredInAQuery = 16,
                                           .firstEntryOnly = true,
                                           .paletteEnd = "\a",
                                           .name = "\x1BP>|Konsole 22.12.3\x1B\\",
                                           .secondaryAttributes = "\x1B[>1;115;0c",
                                           .cursorStyle = "",
                                           .cursorBlinking = "",
                                           .primaryAttributes = "\x1B[?62;1;4c",
                                           .colorTerm = "truecolor"};

// Blinking reported as fixed (4), the style as the default (0).
inline constexpr AnsweringTerminal Vte{.what = "xfce4-terminal on VTE 0.70",
                                       .entriesAnsweredInAQuery = 16,
                                       .firstEntryOnly = false,
                                       .paletteEnd = "\x1B\\",
                                       .name = "",
                                       .secondaryAttributes = "\x1B[>65;7006;1c",
                                       .cursorStyle = "\x1BP1$r0 q\x1B\\",
                                       .cursorBlinking = "\x1B[?12;4$y",
                                       .primaryAttributes = "\x1B[?65;1;9c",
                                       .colorTerm = "truecolor",
                                       .vteVersion = "7006"};

// Reports its steady block as 1, a blinking block.
inline constexpr AnsweringTerminal Kitty{.what = "kitty 0.26",
                                         .entriesAnsweredInAQuery = 16,
                                         .firstEntryOnly = false,
                                         .paletteEnd = "\x1B\\",
                                         .name = "\x1BP>|kitty(0.26.5)\x1B\\",
                                         .secondaryAttributes = "\x1B[>1;4000;26c",
                                         .cursorStyle = "\x1BP1$r1 q\x1B\\",
                                         .cursorBlinking = "\x1B[?12;0$y",
                                         .primaryAttributes = "\x1B[?62;c",
                                         .term = "xterm-kitty",
                                         .colorTerm = "truecolor"};
// Answers only DA2 of the queries, and takes ESC [ 0 SP q as a blinking block.
inline constexpr AnsweringTerminal Qterminal{.what = "qterminal 1.2",
                                             .entriesAnsweredInAQuery = 0,
                                             .firstEntryOnly = false,
                                             .paletteEnd = std::nullopt,
                                             .name = "",
                                             .secondaryAttributes = "\x1B[>0;115;0c",
                                             .cursorStyle = "",
                                             .cursorBlinking = "",
                                             .primaryAttributes = "\x1B[?1;2c",
                                             .colorTerm = "truecolor"};
// Answers queries of a few entries, not one of all 16.
inline constexpr AnsweringTerminal Alacritty{.what = "alacritty 0.11",
                                             .entriesAnsweredInAQuery = 7,
                                             .firstEntryOnly = false,
                                             .paletteEnd = "\x1B\\",
                                             .name = "",
                                             .secondaryAttributes = "\x1B[>0;1700;1c",
                                             .cursorStyle = "",
                                             .cursorBlinking = "",
                                             .primaryAttributes = "\x1B[?6c",
                                             .colorTerm = "truecolor"};

// Answers queries of one entry, takes no set, and marks a setting it does not know as 0$r.
inline constexpr AnsweringTerminal Zutty{.what = "zutty 0.14",
                                         .entriesAnsweredInAQuery = 1,
                                         .firstEntryOnly = false,
                                         .paletteEnd = "\x1B\\",
                                         .name = "",
                                         .secondaryAttributes = "\x1B[>64;0;0c",
                                         .cursorStyle = "\x1BP0$r\x1B\\",
                                         .cursorBlinking = "",
                                         .primaryAttributes = "\x1B[?64;1;9;15;21;22c"};

// Ends each palette answer in a lone ESC, reports no cursor style (and takes ESC [ 0 SP q as a
// blinking block, whatever the user's cursor was).
inline constexpr AnsweringTerminal RxvtUnicode{.what = "rxvt-unicode 9.30",
                                               .entriesAnsweredInAQuery = 16,
                                               .firstEntryOnly = false,
                                               .paletteEnd = "\x1B",
                                               .name = "",
                                               .secondaryAttributes = "\x1B[>85;95;0c",
                                               .cursorStyle = "",
                                               .cursorBlinking = "\x1B[?12;2$y",
                                               .primaryAttributes = "\x1B[?1;2c",
                                               .term = "rxvt-unicode-256color"};
// Answers no palette query for entries the pane was never given.
inline constexpr AnsweringTerminal TmuxPane{.what = "a tmux 3.3a pane",
                                            .entriesAnsweredInAQuery = 0,
                                            .firstEntryOnly = false,
                                            .paletteEnd = "\x1B\\",
                                            .name = "\x1BP>|tmux 3.3a\x1B\\",
                                            .secondaryAttributes = "\x1B[>84;0;0c",
                                            .cursorStyle = "",
                                            .cursorBlinking = "",
                                            .primaryAttributes = "\x1B[?1;2c",
                                            .term = "tmux-256color"};

// Answers only the attributes, and takes ESC [ 0 SP q as a blinking block.
inline constexpr AnsweringTerminal GnuScreen{.what = "GNU screen 4.9",
                                             .entriesAnsweredInAQuery = 0,
                                             .firstEntryOnly = false,
                                             .paletteEnd = std::nullopt,
                                             .name = "",
                                             .secondaryAttributes = "\x1B[>83;40900;0c",
                                             .cursorStyle = "",
                                             .cursorBlinking = "",
                                             .primaryAttributes = "\x1B[?1;2c",
                                             .term = "screen"};
// Answers one-entry palette queries in BEL whatever ended them, a longer one not at all; takes
// no OSC 4 set, but the Linux palette sequence.
inline constexpr AnsweringTerminal Pterm{.what = "PuTTY's pterm 0.78",
                                         .entriesAnsweredInAQuery = 1,
                                         .firstEntryOnly = false,
                                         .paletteEnd = "\a",
                                         .name = "",
                                         .secondaryAttributes = "\x1B[>0;136;0c",
                                         .cursorStyle = "",
                                         .cursorBlinking = "",
                                         .primaryAttributes = "\x1B[?6c",
                                         .term = "xterm"};
// Answers a query of several entries for its first alone, in BEL, and no DA2: known by its TERM.
inline constexpr AnsweringTerminal St{.what = "st 0.9",
                                      .entriesAnsweredInAQuery = 16,
                                      .firstEntryOnly = true,
                                      .paletteEnd = "\a",
                                      .name = "",
                                      .secondaryAttributes = "",
                                      .cursorStyle = "",
                                      .cursorBlinking = "",
                                      .primaryAttributes = "\x1B[?6c",
                                      .term = "st-256color"};
// Answers no palette query, names itself in its answers and in TERM_PROGRAM.
inline constexpr AnsweringTerminal Terminology{.what = "terminology 1.13",
                                               .entriesAnsweredInAQuery = 0,
                                               .firstEntryOnly = false,
                                               .paletteEnd = std::nullopt,
                                               .name = "\x1BP>|terminology 1.13.0\x1B\\",
                                               .secondaryAttributes = "\x1B[>61;337;0c",
                                               .cursorStyle = "",
                                               .cursorBlinking = "",
                                               .primaryAttributes = "\x1B[?64;1;9;15;18;21;22c",
                                               .termProgram = "terminology"};

// As its manual page says (console_codes(4)): DA1 and the cursor report, no string query.
inline constexpr AnsweringTerminal LinuxConsole{.what = "the Linux console",
                                                .entriesAnsweredInAQuery = 0,
                                                .firstEntryOnly = false,
                                                .paletteEnd = std::nullopt,
                                                .name = "",
                                                .secondaryAttributes = "",
                                                .cursorStyle = "",
                                                .cursorBlinking = "",
                                                .primaryAttributes = "\x1B[?6c",
                                                .term = "linux"};

// A terminal that knows none of the queries, the cursor report included.
inline constexpr AnsweringTerminal Unanswering{.what = "a terminal that answers nothing", .reportsCursor = false};

// xterm started in a locale that is not UTF-8: one byte a cell.
constexpr AnsweringTerminal xtermOfOneByte() {
    AnsweringTerminal terminal = Xterm;
    terminal.what = "xterm 379 of one byte a cell";
    terminal.decodesUtf8 = false;
    return terminal;
}

// xterm set for CJK text: ambiguous-width characters, the pictures' blocks and lines among them,
// two cells wide.
constexpr AnsweringTerminal xtermOfWideAmbiguous() {
    AnsweringTerminal terminal = Xterm;
    terminal.what = "xterm 379 with ambiguous characters wide";
    terminal.ambiguousWide = true;
    return terminal;
}

}  // namespace zem::testbed
