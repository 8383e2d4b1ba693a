#pragma once
// Terminals that answer the program's questions as the measured ones do (docs/terminals.md): a
// model reads what the program wrote, finds each query in order, and gives the answers that
// terminal gave, byte for byte; a cursor position report says where the probe's bytes left the
// cursor, decoded as that terminal decodes them.

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zem::test_support {

struct AnsweringTerminal {
    const char* what;
    // The most entries a palette query may name and still be answered; 0: never answered.
    std::size_t entriesAnsweredInAQuery;
    bool firstEntryOnly;  // a query of several entries is answered for its first alone
    std::string paletteEnd;
    std::string name;  // each answer as it comes, empty where the terminal gives none
    std::string secondaryAttributes;
    std::string cursorStyle;
    std::string cursorBlinking;
    std::string primaryAttributes;
    bool decodesUtf8 = true;
    bool reportsCursor = true;
    // What such a terminal sets in the environment.
    std::string term = "xterm-256color";
    std::string colorTerm = "";
    std::string vteVersion = "";
};

// xterm's own default palette, as each measured terminal here was left.
inline const char* const DefaultPalette[16] = {
    "rgb:0000/0000/0000", "rgb:cdcd/0000/0000", "rgb:0000/cdcd/0000", "rgb:cdcd/cdcd/0000",
    "rgb:0000/0000/eeee", "rgb:cdcd/0000/cdcd", "rgb:0000/cdcd/cdcd", "rgb:e5e5/e5e5/e5e5",
    "rgb:7f7f/7f7f/7f7f", "rgb:ffff/0000/0000", "rgb:0000/ffff/0000", "rgb:ffff/ffff/0000",
    "rgb:5c5c/5c5c/ffff", "rgb:ffff/0000/ffff", "rgb:0000/ffff/ffff", "rgb:ffff/ffff/ffff",
};

inline const AnsweringTerminal Xterm{.what = "xterm 379",
                                     .entriesAnsweredInAQuery = 16,
                                     .firstEntryOnly = false,
                                     .paletteEnd = "\x1B\\",
                                     .name = "\x1BP>|XTerm(379)\x1B\\",
                                     .secondaryAttributes = "\x1B[>41;379;0c",
                                     .cursorStyle = "\x1BP1$r2 q\x1B\\",
                                     .cursorBlinking = "\x1B[?12;2$y",
                                     .primaryAttributes = "\x1B[?64;1;2;6;9;15;16;17;18;21;22;28c"};

// Answers a query of several entries for its first alone, and ends each answer in BEL.
inline const AnsweringTerminal Konsole{.what = "konsole 22.12",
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
inline const AnsweringTerminal Vte{.what = "xfce4-terminal on VTE 0.70",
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
inline const AnsweringTerminal Kitty{.what = "kitty 0.26",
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
inline const AnsweringTerminal Qterminal{.what = "qterminal 1.2",
                                         .entriesAnsweredInAQuery = 0,
                                         .firstEntryOnly = false,
                                         .paletteEnd = "",
                                         .name = "",
                                         .secondaryAttributes = "\x1B[>0;115;0c",
                                         .cursorStyle = "",
                                         .cursorBlinking = "",
                                         .primaryAttributes = "\x1B[?1;2c",
                                         .colorTerm = "truecolor"};
// Answers queries of a few entries, not one of all 16.
inline const AnsweringTerminal Alacritty{.what = "alacritty 0.11",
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
inline const AnsweringTerminal Zutty{.what = "zutty 0.14",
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
inline const AnsweringTerminal RxvtUnicode{.what = "rxvt-unicode 9.30",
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
inline const AnsweringTerminal TmuxPane{.what = "a tmux 3.3a pane",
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
inline const AnsweringTerminal GnuScreen{.what = "GNU screen 4.9",
                                         .entriesAnsweredInAQuery = 0,
                                         .firstEntryOnly = false,
                                         .paletteEnd = "",
                                         .name = "",
                                         .secondaryAttributes = "\x1B[>83;40900;0c",
                                         .cursorStyle = "",
                                         .cursorBlinking = "",
                                         .primaryAttributes = "\x1B[?1;2c",
                                         .term = "screen"};
// As its manual page says (console_codes(4)): DA1 and the cursor report, no string query.
inline const AnsweringTerminal LinuxConsole{.what = "the Linux console",
                                            .entriesAnsweredInAQuery = 0,
                                            .firstEntryOnly = false,
                                            .paletteEnd = "",
                                            .name = "",
                                            .secondaryAttributes = "",
                                            .cursorStyle = "",
                                            .cursorBlinking = "",
                                            .primaryAttributes = "\x1B[?6c",
                                            .term = "linux"};

// xterm started in a locale that is not UTF-8: one byte a cell.
inline AnsweringTerminal xtermOfOneByte() {
    AnsweringTerminal terminal = Xterm;
    terminal.what = "xterm 379 of one byte a cell";
    terminal.decodesUtf8 = false;
    return terminal;
}

namespace answering_detail {

inline bool readNumber(std::string_view text, std::size_t& at, int& value) {
    const std::size_t start = at;
    value = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
        value = value * 10 + (text[at++] - '0');
    return at > start;
}

// The entries "4;n;?;m;?..." names, from its first number.
inline std::vector<int> entriesAsked(std::string_view body) {
    std::vector<int> entries;
    std::size_t at = 0;
    int entry = 0;
    while (readNumber(body, at, entry) && body.substr(at, 2) == ";?") {
        entries.push_back(entry);
        at += 2;
        if (at < body.size() && body[at] == ';') ++at;
    }
    return entries;
}

}  // namespace answering_detail

// The answers to every query in `written`, in order.
inline std::string answersTo(const AnsweringTerminal& terminal, std::string_view written) {
    using answering_detail::entriesAsked;
    using answering_detail::readNumber;
    std::string answers;
    int row = 1;
    int column = 1;
    const auto fixed = [&](std::string_view query, const std::string& answer, std::size_t& at) {
        if (written.substr(at, query.size()) != query) return false;
        answers += answer;
        at += query.size();
        return true;
    };
    for (std::size_t at = 0; at < written.size();) {
        if (fixed("\x1B[>q", terminal.name, at) || fixed("\x1B[>c", terminal.secondaryAttributes, at) ||
            fixed("\x1BP$q q\x1B\\", terminal.cursorStyle, at) || fixed("\x1B[?12$p", terminal.cursorBlinking, at) ||
            fixed("\x1B[c", terminal.primaryAttributes, at)) {
            continue;
        }
        if (written.substr(at, 4) == "\x1B[6n") {
            if (terminal.reportsCursor) answers += "\x1B[" + std::to_string(row) + ";" + std::to_string(column) + "R";
            at += 4;
            continue;
        }
        if (written.substr(at, 4) == "\x1B]4;") {
            const std::size_t end = std::min(written.find("\x1B\\", at), written.find('\a', at));
            const std::vector<int> entries = entriesAsked(written.substr(at + 4, end - at - 4));
            if (!entries.empty() && entries.size() <= terminal.entriesAnsweredInAQuery) {
                for (const int entry : entries) {
                    if (entry < 16)
                        answers +=
                            "\x1B]4;" + std::to_string(entry) + ";" + DefaultPalette[entry] + terminal.paletteEnd;
                    if (terminal.firstEntryOnly) break;
                }
            }
            at = end + (written[end] == '\a' ? 1 : 2);
            continue;
        }
        if (written.substr(at, 2) == "\x1B[") {
            // A cursor move (CUP) places the probe; any other sequence is passed over.
            std::size_t next = at + 2;
            int newRow = 0;
            int newColumn = 0;
            if (readNumber(written, next, newRow) && next < written.size() && written[next] == ';' &&
                readNumber(written, ++next, newColumn) && next < written.size() && written[next] == 'H') {
                row = newRow;
                column = newColumn;
            }
            while (next < written.size() && !(written[next] >= 0x40 && written[next] <= 0x7E)) ++next;
            at = next + 1;
            continue;
        }
        const auto byte = static_cast<unsigned char>(written[at++]);
        if (byte == 0x1B) {
            ++at;  // ESC and one byte: saving and restoring the cursor
        } else if (byte >= 0x20 && (!terminal.decodesUtf8 || (byte & 0xC0) != 0x80)) {
            ++column;
        }
    }
    return answers;
}

}  // namespace zem::test_support
