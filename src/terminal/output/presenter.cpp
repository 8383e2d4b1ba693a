#include "terminal/output/presenter.h"

#include <algorithm>
#include <cstdio>

#include "terminal/output/restore.h"
#include "terminal/output/small_window_notice.h"
#include "terminal/output/wide_glyph_notice.h"
#include "text/cp437.h"
#include "text/utf8.h"

namespace zem {
namespace {

constexpr std::string_view ClearTerminal = "\x1B[0m\x1B[H\x1B[2J";
constexpr std::string_view HideCursor = "\x1B[?25l";
constexpr std::string_view ShowCursor = "\x1B[?25h";
constexpr std::string_view BlinkingUnderlineCursor = "\x1B[3 q";
constexpr std::string_view ResetRendition = "\x1B[0m";
constexpr std::string_view EraseBelow = "\x1B[J";
constexpr std::string_view EraseAll = "\x1B[2J";
// Erasing a screen of one colour costs a pen and an erase, some 50 bytes: fewer cells to draw
// are drawn as they are.
constexpr int CellsWorthAnErase = 32;
// A gap of blanks already shown, in the pen's background, is written again where that is
// shorter than the move over it (ESC [ n C, three or four bytes).
constexpr int LongestGapFilled = 3;
constexpr char Bell = '\a';
// xterm's metaSendsEscape: Alt with a key as ESC and the key.
constexpr std::string_view SetAltSendsEscape = "\x1B[?1036h";
constexpr std::string_view ResetAltSendsEscape = "\x1B[?1036l";
constexpr std::string_view StringTerminator = "\x1B\\";
constexpr char HexDigits[] = "0123456789abcdef";

// What of its two colours a glyph lets be seen: a blank only its background, a full block only
// its foreground. A new colour that a cell does not show is no reason to draw it again.
constexpr bool showsForeground(std::uint8_t character) {
    return character != ' ' && character != 0x00 && character != 0xFF;
}
constexpr bool showsBackground(std::uint8_t character) { return character != 0xDB; }

void appendNumber(std::string& out, int value) {
    char digits[12];
    const int length = std::snprintf(digits, sizeof digits, "%d", value);
    out.append(digits, static_cast<std::size_t>(length));
}

void appendHexByte(std::string& out, std::uint8_t value) {
    out.push_back(HexDigits[value >> 4]);
    out.push_back(HexDigits[value & 0x0F]);
}

void appendRgb(std::string& out, Rgb24 colour) {
    appendNumber(out, colour.red);
    out.push_back(';');
    appendNumber(out, colour.green);
    out.push_back(';');
    appendNumber(out, colour.blue);
}

std::size_t indexOf(int column, int row) { return static_cast<std::size_t>((row - 1) * ScreenColumns + (column - 1)); }

}  // namespace

Presenter::Presenter(TerminalProfile profile, TextEncoding encoding, TerminalSize size)
    : profile_(std::move(profile)), encoding_(encoding), size_(size) {}

bool Presenter::cellShows(const Cell& cell) const {
    const bool backgroundShows = profile_.colourMode != ColourMode::none && backgroundOf(cell.attribute) != 0;
    return showsForeground(cell.character) || backgroundShows;
}

bool Presenter::anythingOutOfView(const TextMachine& machine) const {
    for (int row = 1; row <= ScreenRows; ++row) {
        for (int column = row > size_.rows ? 1 : size_.columns + 1; column <= ScreenColumns; ++column) {
            if (cellShows(machine.screen().cell(column, row))) return true;
        }
    }
    return false;
}

std::vector<std::string> Presenter::noticeFor(const TextMachine& machine) const {
    // A window too small says so only while something drawn is out of its view: 80 x 24 loses
    // nothing of a scene whose last row is blank.
    if (anythingOutOfView(machine)) return smallWindowNotice(size_);
    return wideGlyphNotice(profile_, encoding_, size_);
}

bool Presenter::learned(TerminalProfile profile, TextEncoding encoding) {
    const bool drawsAfresh = profile.colourMode != profile_.colourMode || encoding != encoding_ ||
                             profile.ambiguousWide != profile_.ambiguousWide;
    if (drawsAfresh) invalidate();
    // A cursor shown before the terminal said what its style was gets the underline now.
    if (profile.cursorStyle != profile_.cursorStyle) cursorVisible_.reset();
    profile_ = std::move(profile);
    encoding_ = encoding;
    return drawsAfresh;
}

void Presenter::resize(TerminalSize size) {
    size_ = size;
    invalidate();
}

bool Presenter::setsTerminalPalette() const {
    return profile_.colourMode == ColourMode::palette || profile_.colourMode == ColourMode::linuxPalette;
}

bool Presenter::redrawsOnPaletteChange() const {
    return profile_.colourMode == ColourMode::directColour || profile_.colourMode == ColourMode::fixed256;
}

bool Presenter::followsTheDac() const {
    // With only its own 16 colours the terminal cannot follow the DAC at all, and without
    // colour there is nothing to follow.
    return profile_.colourMode != ColourMode::fixed16 && profile_.colourMode != ColourMode::none;
}

bool Presenter::underNotice(int column, int row) const {
    return row <= static_cast<int>(notice_.size()) &&
           column <= static_cast<int>(notice_[static_cast<std::size_t>(row - 1)].size());
}

std::chrono::milliseconds Presenter::frameInterval() const {
    return setsTerminalPalette() ? PaletteFrameInterval : RedrawFrameInterval;
}

std::optional<std::chrono::milliseconds> Presenter::heldPaletteDue() const {
    if (!paletteHeld_ || !lastPaletteFrame_) return std::nullopt;
    return *lastPaletteFrame_ + frameInterval();
}

void Presenter::present(const TextMachine& machine, std::chrono::milliseconds now, Urgency urgency, std::string& out) {
    const std::size_t start = out.size();
    // A notice that comes or goes takes the cells under it with it: the screen is drawn afresh.
    std::vector<std::string> notice = noticeFor(machine);
    if (notice != notice_) {
        notice_ = std::move(notice);
        cleared_ = false;
    }
    bool everything = false;
    if (!cleared_) {
        out += ClearTerminal;
        known_.fill(false);
        paletteKnown_ = false;
        pen_.reset();
        terminalCursor_ = CursorPosition{1, 1};
        cursorVisible_.reset();
        cleared_ = true;
        everything = true;
    }
    if (profile_.altSendsEscapeReset && !altSendsEscapeSet_) {
        out += SetAltSendsEscape;
        altSendsEscapeSet_ = true;
    }
    // Most frames come in the middle of a fade, with the cells as they were: no need to look at them.
    const bool screenTouched = everything || drawnScreenChange_ != machine.screen().changeCount();
    // New glyphs must not show in colours that are no longer the machine's, if only for a frame:
    // a held palette goes out with them, first.
    const bool glyphsChange = screenTouched && anyCellDiffers(machine);
    if (followsTheDac()) {
        const TextPalette palette = textPaletteOf(machine.dac());
        paletteHeld_ = false;
        if (!paletteKnown_ || palette != shownPalette_) {
            const bool slotCome = !lastPaletteFrame_ || now >= *lastPaletteFrame_ + frameInterval();
            if (!paletteKnown_ || slotCome || urgency == Urgency::showEverything || glyphsChange) {
                if (setsTerminalPalette()) writePalette(palette, !paletteKnown_, out);
                if (redrawsOnPaletteChange()) markRecoloured(palette);
                shownPalette_ = palette;
                paletteKnown_ = true;
                lastPaletteFrame_ = now;
            } else {
                paletteHeld_ = true;
            }
        }
    }
    redrewForColour_ = !everything && recolouredMask_ != 0 && redrawsOnPaletteChange();
    std::optional<Cell> blank;
    if (glyphsChange || recolouredMask_ != 0) blank = oneColourBlank(machine, shownPalette_);
    if (blank) {
        eraseInOneColour(machine, *blank, shownPalette_, out);
    } else if (!glyphsChange && !everything && recolouredMask_ != 0 && redrawsOnPaletteChange()) {
        drawRecoloured(machine, profile_.colourMode, shownPalette_, out);
    } else if (glyphsChange || recolouredMask_ != 0) {
        drawCells(machine, profile_.colourMode, shownPalette_, everything, out);
    }
    if (everything) writeNotice(out);
    drawnScreenChange_ = machine.screen().changeCount();
    placeCursor(machine, out.size() > start, out);
    // Rung as the console does with its usual controls, once the screen shows what came before.
    for (; bellsRung_ < machine.bellCount(); ++bellsRung_) out.push_back(Bell);
}

void Presenter::writeNotice(std::string& out) {
    if (notice_.empty()) return;
    out += ResetRendition;
    pen_.reset();
    for (std::size_t line = 0; line < notice_.size(); ++line) {
        const int row = static_cast<int>(line) + 1;
        moveTo(1, row, out);
        out += notice_[line];
        const int end = static_cast<int>(notice_[line].size()) + 1;
        if (end <= size_.columns) {
            terminalCursor_ = CursorPosition{end, row};
        } else {
            terminalCursor_.reset();
        }
    }
}

bool Presenter::anyCellDiffers(const TextMachine& machine) const {
    const int rows = std::min(ScreenRows, size_.rows);
    const int columns = std::min(ScreenColumns, size_.columns);
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= columns; ++column) {
            if (underNotice(column, row)) continue;
            const std::size_t i = indexOf(column, row);
            if (!known_[i] || shown_[i] != machine.screen().cell(column, row)) return true;
        }
    }
    return false;
}

void Presenter::writePalette(const TextPalette& palette, bool all, std::string& out) {
    const bool linux = profile_.colourMode == ColourMode::linuxPalette;
    int entriesInSet = 0;  // of the OSC 4 open, none when none is
    for (int colour = 0; colour < TextColourCount; ++colour) {
        const RgbTriple& value = palette[static_cast<std::size_t>(colour)];
        if (!all && value == shownPalette_[static_cast<std::size_t>(colour)]) continue;
        const int entry = swapPcAnsiColourOrder(colour);
        const Rgb24 rgb = rgb24Of(value);
        if (linux) {
            // ESC ] P n rr gg bb: seven hex digits, no terminator.
            out += "\x1B]P";
            out.push_back(HexDigits[entry]);
            appendHexByte(out, rgb.red);
            appendHexByte(out, rgb.green);
            appendHexByte(out, rgb.blue);
            continue;
        }
        if (entriesInSet == profile_.paletteEntriesPerSet) {
            out += StringTerminator;
            entriesInSet = 0;
        }
        out += entriesInSet > 0 ? ";" : "\x1B]4;";
        ++entriesInSet;
        appendNumber(out, entry);
        // "#rrggbb" rather than "rgb:rr/gg/bb": the same colour in the form xterm and tmux both
        // take, five bytes shorter, which a fade sends some thousand times.
        out += ";#";
        appendHexByte(out, rgb.red);
        appendHexByte(out, rgb.green);
        appendHexByte(out, rgb.blue);
    }
    if (entriesInSet > 0) {
        out += StringTerminator;
        paletteWritten_ = true;
    }
}

void Presenter::markRecoloured(const TextPalette& palette) {
    for (int colour = 0; colour < TextColourCount; ++colour) {
        const auto index = static_cast<std::size_t>(colour);
        const bool changed =
            profile_.colourMode == ColourMode::fixed256
                ? nearestFixedColour(rgb24Of(palette[index])) != nearestFixedColour(rgb24Of(shownPalette_[index]))
                : palette[index] != shownPalette_[index];
        if (changed || !paletteKnown_) recolouredMask_ |= static_cast<std::uint16_t>(1u << colour);
    }
    // The pen's colours are the old palette's.
    pen_.reset();
}

bool Presenter::recoloured(const Cell& cell) const {
    return (((recolouredMask_ >> foregroundOf(cell.attribute)) & 1) && showsForeground(cell.character)) ||
           (((recolouredMask_ >> backgroundOf(cell.attribute)) & 1) && showsBackground(cell.character));
}

void Presenter::drawn(const Cell& cell, int column, int row) {
    const std::size_t i = indexOf(column, row);
    shown_[i] = cell;
    known_[i] = true;
    // Past the last column the terminal's cursor waits to wrap: its place is unknown.
    if (column < size_.columns) {
        terminalCursor_ = CursorPosition{column + 1, row};
    } else {
        terminalCursor_.reset();
    }
}

void Presenter::drawCells(const TextMachine& machine, ColourMode mode, const TextPalette& palette, bool everything,
                          std::string& out) {
    const int rows = std::min(ScreenRows, size_.rows);
    const int columns = std::min(ScreenColumns, size_.columns);
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= columns; ++column) {
            if (underNotice(column, row)) continue;
            const std::size_t i = indexOf(column, row);
            const Cell& cell = machine.screen().cell(column, row);
            if (!everything && known_[i] && shown_[i] == cell && !recoloured(cell)) continue;
            if (slowLink_) {
                fillShortGap(machine, column, row, mode, palette, out);
                moveShortest(column, row, out);
            } else {
                moveTo(column, row, out);
            }
            writePen(cell, mode, palette, out);
            writeGlyph(cell.character, out);
            drawn(cell, column, row);
            column += repeatAlong(machine, cell, column, row, everything, out);
        }
    }
    recolouredMask_ = 0;
}

int Presenter::repeatAlong(const TextMachine& machine, const Cell& cell, int column, int row, bool everything,
                           std::string& out) {
    if (!slowLink_ || profile_.glyphRepeat == GlyphRepeat::never) return 0;
    int alike = 0;
    int needed = 0;
    for (int next = column + 1; next <= lastColumnRepeated(); ++next) {
        if (underNotice(next, row) || machine.screen().cell(next, row) != cell) break;
        ++alike;
        // A cell that already shows the same is written again only inside the run.
        const std::size_t i = indexOf(next, row);
        if (everything || !known_[i] || shown_[i] != cell || recoloured(cell)) needed = alike;
    }
    return repeatGlyph(cell, column, row, needed, out) ? needed : 0;
}

bool Presenter::repeatGlyph(const Cell& cell, int column, int row, int count, std::string& out) {
    if (!slowLink_ || count < 1 || profile_.glyphRepeat == GlyphRepeat::never || profile_.ambiguousWide) return false;
    std::string glyph;
    writeGlyph(cell.character, glyph);
    if (profile_.glyphRepeat == GlyphRepeat::asciiOnly && static_cast<unsigned char>(glyph[0]) >= 0x80) return false;
    std::string repeat = "\x1B[";
    if (count > 1) appendNumber(repeat, count);
    repeat.push_back('b');
    if (repeat.size() >= glyph.size() * static_cast<std::size_t>(count)) return false;
    out += repeat;
    for (int next = column + 1; next <= column + count; ++next) drawn(cell, next, row);
    return true;
}

void Presenter::fillShortGap(const TextMachine& machine, int column, int row, ColourMode mode,
                             const TextPalette& palette, std::string& out) {
    if (!terminalCursor_ || !pen_ || terminalCursor_->row != row) return;
    const int from = terminalCursor_->column;
    if (column <= from || column - from > LongestGapFilled) return;
    const bool brightAsBold = mode == ColourMode::fixed16 && profile_.brightAsBold;
    for (int gap = from; gap < column; ++gap) {
        const std::size_t i = indexOf(gap, row);
        const Cell& cell = machine.screen().cell(gap, row);
        const bool sameBlank =
            known_[i] && shown_[i] == cell && !showsForeground(cell.character) && !recoloured(cell) &&
            !blinks(cell.attribute) && !pen_->blink &&
            penColourFor(backgroundOf(cell.attribute), false, mode, palette, brightAsBold) == pen_->background;
        if (!sameBlank || underNotice(gap, row)) return;
    }
    for (int gap = from; gap < column; ++gap) {
        const Cell& cell = machine.screen().cell(gap, row);
        writeGlyph(cell.character, out);
        drawn(cell, gap, row);
    }
}

void Presenter::drawRecoloured(const TextMachine& machine, ColourMode mode, const TextPalette& palette,
                               std::string& out) {
    // A colour the glyph does not show sorts first, so that a blank goes with whatever pen
    // has its background.
    struct Redraw {
        std::array<std::uint32_t, 5> order;  // background shown, background, blink, foreground shown, foreground
        int column;
        int row;
    };
    const auto key = [](const PenColour& colour) {
        return static_cast<std::uint32_t>(colour.kind) << 24 | colour.value;
    };
    const bool brightAsBold = mode == ColourMode::fixed16 && profile_.brightAsBold;
    std::vector<Redraw> redraws;
    const int rows = std::min(ScreenRows, size_.rows);
    const int columns = std::min(ScreenColumns, size_.columns);
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= columns; ++column) {
            const Cell& cell = machine.screen().cell(column, row);
            if (underNotice(column, row) || !recoloured(cell)) continue;
            const bool foreground = showsForeground(cell.character);
            const bool background = showsBackground(cell.character);
            redraws.push_back(
                {{background,
                  background ? key(penColourFor(backgroundOf(cell.attribute), false, mode, palette, brightAsBold)) : 0,
                  blinks(cell.attribute), foreground,
                  foreground ? key(penColourFor(foregroundOf(cell.attribute), true, mode, palette, brightAsBold)) : 0},
                 column,
                 row});
        }
    }
    // Screen order within each colour.
    std::stable_sort(redraws.begin(), redraws.end(),
                     [](const Redraw& a, const Redraw& b) { return a.order < b.order; });
    for (std::size_t r = 0; r < redraws.size(); ++r) {
        const Redraw& redraw = redraws[r];
        const Cell& cell = machine.screen().cell(redraw.column, redraw.row);
        writePen(cell, mode, palette, out);
        moveShortest(redraw.column, redraw.row, out);
        writeGlyph(cell.character, out);
        drawn(cell, redraw.column, redraw.row);
        // The same glyph in the same colour next along the row, one colour's cells being in
        // screen order.
        int alike = 0;
        for (std::size_t next = r + 1; next < redraws.size(); ++next) {
            const Redraw& following = redraws[next];
            if (following.row != redraw.row || following.column != redraw.column + alike + 1 ||
                following.column > lastColumnRepeated() ||
                machine.screen().cell(following.column, following.row) != cell) {
                break;
            }
            ++alike;
        }
        if (repeatGlyph(cell, redraw.column, redraw.row, alike, out)) r += static_cast<std::size_t>(alike);
    }
    recolouredMask_ = 0;
}

std::optional<Cell> Presenter::oneColourBlank(const TextMachine& machine, const TextPalette& palette) const {
    const ColourMode mode = profile_.colourMode;
    const bool direct = mode == ColourMode::directColour;
    const bool indexed = mode == ColourMode::palette || mode == ColourMode::linuxPalette;
    if (!slowLink_ || !notice_.empty() || !(direct || indexed)) return std::nullopt;
    // Where the terminal's palette is set, a cell keeps its entry as the palette moves: one
    // colour is one entry. In direct colour it is one value now; a later change of either of a
    // cell's colours redraws it with its glyph (recoloured()).
    const auto colourOf = [&](int pcColour) {
        if (!direct) return static_cast<std::uint32_t>(pcColour);
        const Rgb24 rgb = rgb24Of(palette[static_cast<std::size_t>(pcColour)]);
        return static_cast<std::uint32_t>(rgb.red) << 16 | static_cast<std::uint32_t>(rgb.green) << 8 | rgb.blue;
    };
    std::optional<std::uint32_t> colour;
    std::uint8_t background = 0;
    int toDraw = 0;
    const int rows = std::min(ScreenRows, size_.rows);
    const int columns = std::min(ScreenColumns, size_.columns);
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= columns; ++column) {
            const Cell& cell = machine.screen().cell(column, row);
            const std::uint32_t shown = colourOf(backgroundOf(cell.attribute));
            const bool glyphSeen = showsForeground(cell.character) && colourOf(foregroundOf(cell.attribute)) != shown;
            if (glyphSeen || (colour && *colour != shown)) return std::nullopt;
            colour = shown;
            background = static_cast<std::uint8_t>(backgroundOf(cell.attribute));
            const std::size_t i = indexOf(column, row);
            if (!known_[i] || shown_[i] != cell || recoloured(cell)) ++toDraw;
        }
    }
    if (toDraw < CellsWorthAnErase) return std::nullopt;
    return Cell{' ', static_cast<std::uint8_t>(background << 4)};
}

void Presenter::eraseInOneColour(const TextMachine& machine, const Cell& blank, const TextPalette& palette,
                                 std::string& out) {
    writePen(blank, profile_.colourMode, palette, out);
    const int rows = std::min(ScreenRows, size_.rows);
    const int columns = std::min(ScreenColumns, size_.columns);
    if (size_.columns <= ScreenColumns && size_.rows <= ScreenRows) {
        // Every cell of the terminal is one of the screen's.
        out += EraseAll;
    } else {
        // Beyond the screen the terminal keeps its own colours: each row of the screen alone (ECH).
        for (int row = 1; row <= rows; ++row) {
            moveShortest(1, row, out);
            out += "\x1B[";
            appendNumber(out, columns);
            out.push_back('X');
        }
    }
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= columns; ++column) {
            const std::size_t i = indexOf(column, row);
            shown_[i] = machine.screen().cell(column, row);
            known_[i] = true;
        }
    }
    recolouredMask_ = 0;
}

void Presenter::moveShortest(int column, int row, std::string& out) {
    if (terminalCursor_ == CursorPosition{column, row}) return;
    std::string best = "\x1B[";
    appendNumber(best, row);
    if (column > 1) {
        best.push_back(';');
        appendNumber(best, column);
    }
    best.push_back('H');
    const auto consider = [&best](int value, char final) {
        std::string move = "\x1B[";
        if (value > 1) appendNumber(move, value);
        move.push_back(final);
        if (move.size() < best.size()) best = std::move(move);
    };
    if (terminalCursor_ && terminalCursor_->row == row) {
        consider(column, 'G');                                                                  // CHA
        if (column > terminalCursor_->column) consider(column - terminalCursor_->column, 'C');  // CUF
    }
    if (terminalCursor_ && terminalCursor_->column == column) {
        consider(row, 'd');                                                         // VPA
        if (row > terminalCursor_->row) consider(row - terminalCursor_->row, 'B');  // CUD
    }
    out += best;
    terminalCursor_ = CursorPosition{column, row};
}

Presenter::PenColour Presenter::penColourFor(int pcColour, bool foreground, ColourMode mode, const TextPalette& palette,
                                             bool brightAsBold) {
    const Rgb24 rgb = rgb24Of(palette[static_cast<std::size_t>(pcColour)]);
    switch (mode) {
        case ColourMode::directColour:
            return {PenColour::Kind::direct,
                    static_cast<std::uint32_t>(rgb.red) << 16 | static_cast<std::uint32_t>(rgb.green) << 8 | rgb.blue};
        case ColourMode::fixed256:
            return {PenColour::Kind::fixed256, nearestFixedColour(rgb)};
        case ColourMode::palette:
        case ColourMode::linuxPalette:
        case ColourMode::fixed16:
        case ColourMode::none:
            break;
    }
    // Bright foregrounds as 90-97, never as bold: bold would change the glyphs. Only where the
    // terminal shows them no other way, as bold.
    const int ansi = swapPcAnsiColourOrder(pcColour);
    if (foreground && brightAsBold) {
        return {ansi < 8 ? PenColour::Kind::notBold : PenColour::Kind::boldBright,
                static_cast<std::uint32_t>(30 + ansi % 8)};
    }
    const int code = foreground ? (ansi < 8 ? 30 + ansi : 90 + ansi - 8) : 40 + ansi;
    return {PenColour::Kind::indexed, static_cast<std::uint32_t>(code)};
}

void Presenter::appendPenColour(const PenColour& colour, bool foreground, std::string& out) {
    switch (colour.kind) {
        case PenColour::Kind::indexed:
            appendNumber(out, static_cast<int>(colour.value));
            return;
        case PenColour::Kind::boldBright:
            out += "1;";
            appendNumber(out, static_cast<int>(colour.value));
            return;
        case PenColour::Kind::notBold:
            out += "22;";
            appendNumber(out, static_cast<int>(colour.value));
            return;
        case PenColour::Kind::fixed256:
            out += foreground ? "38;5;" : "48;5;";
            appendNumber(out, static_cast<int>(colour.value));
            return;
        case PenColour::Kind::direct:
            out += foreground ? "38;2;" : "48;2;";
            appendRgb(out, {static_cast<std::uint8_t>(colour.value >> 16), static_cast<std::uint8_t>(colour.value >> 8),
                            static_cast<std::uint8_t>(colour.value)});
            return;
    }
}

void Presenter::writePen(const Cell& cell, ColourMode mode, const TextPalette& palette, std::string& out) {
    // Every glyph in the terminal's default colours, which the clear left.
    if (mode == ColourMode::none) return;
    const bool brightAsBold = mode == ColourMode::fixed16 && profile_.brightAsBold;
    Pen wanted{penColourFor(foregroundOf(cell.attribute), true, mode, palette, brightAsBold),
               penColourFor(backgroundOf(cell.attribute), false, mode, palette, brightAsBold), blinks(cell.attribute)};
    // A colour the glyph does not show may stay as the pen has it: a blank keeps the foreground.
    if (pen_ && !showsForeground(cell.character)) wanted.foreground = pen_->foreground;
    if (pen_ && !showsBackground(cell.character)) wanted.background = pen_->background;
    if (pen_ == wanted) return;
    // Only what differs is sent; blink can only be taken back by a reset of everything.
    const bool whole = !pen_ || (pen_->blink && !wanted.blink);
    out += whole ? "\x1B[0;" : "\x1B[";
    bool first = true;
    auto part = [&out, &first] {
        if (!first) out.push_back(';');
        first = false;
    };
    if (whole || pen_->foreground != wanted.foreground) {
        part();
        appendPenColour(wanted.foreground, true, out);
    }
    if (whole || pen_->background != wanted.background) {
        part();
        appendPenColour(wanted.background, false, out);
    }
    if (wanted.blink && (whole || !pen_->blink)) {
        part();
        out += "5";
    }
    out.push_back('m');
    pen_ = wanted;
}

void Presenter::writeGlyph(std::uint8_t character, std::string& out) {
    if (encoding_ == TextEncoding::utf8) {
        appendUtf8(out, character == 0 ? U' ' : unicodeForCp437(character));
        return;
    }
    // Raw, the terminal would act on the control bytes instead of showing their glyphs.
    const bool control = character < 0x20 || character == 0x7F;
    if (control) {
        out.push_back(' ');
    } else if (encoding_ == TextEncoding::singleByte) {
        out.push_back(static_cast<char>(outsideC1Range(character)));
    } else {
        out.push_back(static_cast<char>(character));
    }
}

void Presenter::moveTo(int column, int row, std::string& out) {
    if (terminalCursor_ == CursorPosition{column, row}) return;
    out += "\x1B[";
    appendNumber(out, row);
    out.push_back(';');
    appendNumber(out, column);
    out.push_back('H');
    terminalCursor_ = CursorPosition{column, row};
}

void Presenter::placeCursor(const TextMachine& machine, bool wroteSomething, std::string& out) {
    const CursorPosition at = machine.screen().cursor();
    const bool inside = at.column <= size_.columns && at.row <= size_.rows;
    const bool visible = inside && machine.screen().cursorShape() == CursorShape::normal;
    // A frame always ends on a cursor move: xterm shows palette sets only once a byte that
    // is not part of an OSC follows them.
    if (wroteSomething) terminalCursor_.reset();
    moveTo(std::min(at.column, size_.columns), std::min(at.row, size_.rows), out);
    if (cursorVisible_ != visible) {
        out += visible ? ShowCursor : HideCursor;
        if (visible && profile_.cursorStyle != CursorStyleUse::leftAlone) {
            out += BlinkingUnderlineCursor;
            cursorStyleSet_ = true;
        }
        cursorVisible_ = visible;
    }
}

void Presenter::leave(const TextMachine& machine, std::string& out) {
    const TextPalette palette = textPaletteOf(machine.dac());
    // Nothing of a notice is left for after the end: the cells under it are drawn again.
    if (!notice_.empty()) {
        notice_.clear();
        pen_.reset();
        drawCells(machine, profile_.colourMode, shownPalette_, true, out);
    }
    if (setsTerminalPalette() && profile_.hasDirectColour) {
        pen_.reset();
        drawCells(machine, ColourMode::directColour, palette, true, out);
    }
    if (setsTerminalPalette() || paletteWritten_) appendPaletteRestore(profile_, out);
    out += ResetRendition;
    // The shell's prompt comes below the picture, never inside it, and the cells it and the
    // cursor may take are the terminal's own: a cursor drawn in a cell's colour stays visible.
    const int below = lastRowShown(machine) + 1;
    terminalCursor_.reset();
    if (below <= size_.rows) {
        moveTo(1, below, out);
    } else {
        moveTo(1, size_.rows, out);
        out.push_back('\n');
    }
    out += EraseBelow;
    if (altSendsEscapeSet_) {
        out += ResetAltSendsEscape;
        altSendsEscapeSet_ = false;
    }
    if (cursorStyleSet_) {
        appendCursorStyleRestore(profile_, out);
        cursorStyleSet_ = false;
    }
    out += ShowCursor;
    paletteWritten_ = false;
    invalidate();
}

int Presenter::lastRowShown(const TextMachine& machine) const {
    const int rows = std::min(ScreenRows, size_.rows);
    const int columns = std::min(ScreenColumns, size_.columns);
    // Rows and columns beyond the window show nothing of the screen.
    for (int row = rows; row >= 1; --row) {
        if (row <= static_cast<int>(notice_.size())) return row;
        for (int column = 1; column <= columns; ++column) {
            if (cellShows(machine.screen().cell(column, row))) return row;
        }
    }
    return 0;
}

}  // namespace zem
