/*
 * Applies scanned terminal output to a grid of cells. Text bytes are put together into glyphs and
 * placed at the cursor in the current pen, control bytes move the cursor, and sequences are sent
 * on by kind to move, erase, repeat, or change the pen or palette. Cells keep a colour as it was
 * named and look it up in the palette only when read, so a palette change recolours what is
 * already drawn. Cursor, pen, pending wrap and unfinished UTF-8 last from call to call, so output
 * must arrive in the order written.
 */
#include "testbed/screen_model.h"

#include <algorithm>
#include <charconv>

namespace zem::testbed {
namespace {

constexpr int TabWidth = 8;
constexpr int PaletteCommand = 4;
constexpr int PaletteResetCommand = 104;

// Gives at least one field, even for empty text, which is why callers may take the first without a
// check. Empty fields are kept: "5;;7" gives "5", "" and "7", so later parameters hold their
// places.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

// A missing or malformed parameter counts as 0, as terminals take it.
int numberIn(std::string_view field) {
    int value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // The whole field must be a number that fits: "5x", an empty field and an overflowing one all
    // give 0.
    if (error != std::errc() || end != field.data() + field.size()) return 0;
    return value;
}

// A 0 takes the fallback just as a missing field does, so with a fallback of 1 both "\x1B[A" and
// "\x1B[0A" move up one row.
int parameterOr(const std::vector<std::string_view>& fields, std::size_t i, int fallback) {
    if (i >= fields.size()) return fallback;
    const int value = numberIn(fields[i]);
    return value == 0 ? fallback : value;
}

// Clamps before narrowing, so 300 becomes 255 where a bare cast would wrap it to 44.
std::uint8_t channel(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

CellColour indexed(int index) { return {.kind = CellColour::Kind::indexed, .index = channel(index), .rgb = {}}; }

CellColour direct(int red, int green, int blue) {
    return {.kind = CellColour::Kind::direct, .index = 0, .rgb = {channel(red), channel(green), channel(blue)}};
}

// One to four hex digits, scaled to 8 bits.
std::optional<std::uint8_t> hexChannel(std::string_view digits) {
    if (digits.empty() || digits.size() > 4) return std::nullopt;
    unsigned value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    // The largest value this many digits can hold: 0xF for one, 0xFFFF for four. Adding half of it
    // before dividing rounds to the nearest, so "8" gives (8 * 255 + 7) / 15 = 136, and "5555"
    // gives 0x55.
    const unsigned top = (1u << (4 * digits.size())) - 1;
    return static_cast<std::uint8_t>((value * 255 + top / 2) / top);
}

// "rgb:r/g/b" with 1 to 4 hex digits each, or "#rrggbb".
std::optional<Rgb> colourFromName(std::string_view name) {
    if (name.starts_with("rgb:")) {
        const std::vector<std::string_view> parts = split(name.substr(4), '/');
        if (parts.size() != 3) return std::nullopt;
        const auto red = hexChannel(parts[0]);
        const auto green = hexChannel(parts[1]);
        const auto blue = hexChannel(parts[2]);
        if (!red || !green || !blue) return std::nullopt;
        return Rgb{*red, *green, *blue};
    }
    if (name.starts_with('#') && name.size() == 7) {
        const auto red = hexChannel(name.substr(1, 2));
        const auto green = hexChannel(name.substr(3, 2));
        const auto blue = hexChannel(name.substr(5, 2));
        if (!red || !green || !blue) return std::nullopt;
        return Rgb{*red, *green, *blue};
    }
    return std::nullopt;
}

// Bytes from 0x20 to 0x2F before the final byte make it a different command, so the final byte
// alone must not be acted on.
bool hasIntermediates(std::string_view body) {
    return std::any_of(body.begin(), body.end(), [](char c) { return c >= 0x20 && c <= 0x2F; });
}

bool hasPrivateMarker(std::string_view body) {
    return !body.empty() && (body.front() == '?' || body.front() == '>' || body.front() == '<' || body.front() == '=');
}

}  // namespace

// Both sizes must be at least 1, since the cursor always stands on a cell and the clamps run from
// 0 to size - 1.
ScreenModel::ScreenModel(int columns, int rows)
    : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns * rows)), palette_(PaletteEntries) {
    reset();
}

// Serves both the constructor and the program's own full reset. The partial character needs no
// clearing, as the next lead byte overwrites it before it is used.
void ScreenModel::reset() {
    std::fill(cells_.begin(), cells_.end(), Cell{});
    for (int i = 0; i < PaletteEntries; ++i) palette_[static_cast<std::size_t>(i)] = xtermDefaultColour(i);
    column_ = 0;
    row_ = 0;
    wrapPending_ = false;
    lastGlyph_.reset();
    penForeground_ = {};
    penBackground_ = {};
    continuationsLeft_ = 0;
    partialBytes_.clear();
}

// Each lead byte gives its payload bits and the number of bytes to follow; each of those adds six
// bits. E2 94 80 goes 0x2, 0x94, 0x2500, and only then is one glyph put.
void ScreenModel::text(std::uint8_t byte) {
    if (continuationsLeft_ > 0 && (byte & 0xC0) == 0x80) {
        partial_ = (partial_ << 6) | (byte & 0x3F);
        partialBytes_.push_back(byte);
        if (--continuationsLeft_ == 0) {
            // The glyph is whole, so its bytes must be forgotten here, or the next text byte would
            // show them as strays.
            partialBytes_.clear();
            put(partial_);
        }
        return;
    }
    // A sequence cut short shows its bytes one by one, as a terminal shows bad UTF-8.
    for (const std::uint8_t stray : partialBytes_) put(stray);
    partialBytes_.clear();
    continuationsLeft_ = 0;
    if (byte < 0x80) {
        put(byte);
    } else if (byte >= 0xC2 && byte <= 0xDF) {
        partial_ = byte & 0x1F;
        continuationsLeft_ = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        partial_ = byte & 0x0F;
        continuationsLeft_ = 2;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        partial_ = byte & 0x07;
        continuationsLeft_ = 3;
    } else {
        // No valid sequence starts with these: a continuation byte with none awaited, C0 and C1,
        // which could only encode overlong forms, and F5 upwards, which lies beyond U+10FFFF. The
        // byte's value is shown as a glyph.
        put(byte);
        return;
    }
    // Kept in case the sequence is cut short. A plain ASCII byte also gets here, but leaves the
    // count at 0.
    if (continuationsLeft_ > 0) partialBytes_.push_back(byte);
}

// A glyph in the last column leaves the cursor there with a wrap pending, and the next glyph does
// the wrap before it is drawn. Without that delay, filling the bottom right cell would scroll the
// screen at once.
void ScreenModel::put(char32_t glyph) {
    if (wrapPending_) {
        column_ = 0;
        lineFeed();
        wrapPending_ = false;
    }
    lastGlyph_ = glyph;
    Cell& cell = at(column_, row_);
    cell.glyph = glyph;
    cell.foreground = penForeground_;
    cell.background = penBackground_;
    if (column_ == columns_ - 1) {
        wrapPending_ = true;
    } else {
        ++column_;
    }
}

// Moves down in the same column. On the bottom row the contents move up instead, the top row is
// lost and the cursor stays where it is.
void ScreenModel::lineFeed() {
    if (row_ < rows_ - 1) {
        ++row_;
        return;
    }
    // The ranges overlap, but the target starts before the source, so moving from front to back is
    // sound.
    std::move(cells_.begin() + columns_, cells_.end(), cells_.begin());
    std::fill(cells_.end() - columns_, cells_.end(), Cell{' ', penForeground_, penBackground_});
}

void ScreenModel::control(std::uint8_t byte) {
    partialBytes_.clear();
    continuationsLeft_ = 0;
    switch (byte) {
        case '\b':
            // A pending wrap is no column of its own: after a glyph in column 80, one backspace
            // leads to column 79.
            if (column_ > 0) --column_;
            wrapPending_ = false;
            break;
        case '\r':
            column_ = 0;
            wrapPending_ = false;
            break;
        case '\n':
        case '\v':
        case '\f':
            lineFeed();
            break;
        case '\t':
            // Goes to the next multiple of eight, even from a tab stop: 0-based column 10 goes to
            // 16, and 16 to 24. In the last stretch it stops at the last column.
            column_ = std::min(columns_ - 1, (column_ / TabWidth + 1) * TabWidth);
            break;
        default:
            break;
    }
}

void ScreenModel::sequence(const EscapeSequence& sequence) {
    switch (sequence.kind) {
        case SequenceKind::controlSequence:
            controlSequence(sequence);
            break;
        case SequenceKind::operatingSystemCommand:
            commandString(sequence);
            break;
        case SequenceKind::escape:
            // The body must be empty, since anything in it makes the final c part of another
            // sequence.
            if (sequence.body.empty() && sequence.final == 'c') reset();  // RIS
            break;
        case SequenceKind::deviceControlString:
        case SequenceKind::otherString:
            break;
    }
}

// Callers pass raw sums and differences and rely on the clamping here: five rows up from row 2
// ends on row 0. Any move also cancels a pending wrap.
void ScreenModel::moveTo(int column, int row) {
    column_ = std::clamp(column, 0, columns_ - 1);
    row_ = std::clamp(row, 0, rows_ - 1);
    wrapPending_ = false;
}

// Bounds are 0-based and inclusive, and run in reading order: the first row from its start column,
// the last up to its end column, and rows between them whole. The cursor stays put.
void ScreenModel::erase(int fromColumn, int fromRow, int toColumn, int toRow) {
    // xterm erases in the current background colour.
    for (int row = fromRow; row <= toRow; ++row) {
        const int first = row == fromRow ? fromColumn : 0;
        const int last = row == toRow ? toColumn : columns_ - 1;
        for (int column = first; column <= last; ++column) at(column, row) = Cell{' ', penForeground_, penBackground_};
    }
}

void ScreenModel::controlSequence(const EscapeSequence& sequence) {
    // Checked before anything else because the final bytes below are shared: with a private marker
    // or an intermediate, a final byte such as J or m is another command.
    if (hasPrivateMarker(sequence.body) || hasIntermediates(sequence.body)) return;
    const std::vector<std::string_view> fields = split(sequence.body, ';');
    // Serves as a count or as a 1-based position, both of which default to 1. J and K read the
    // field again themselves, because 0 is a choice of its own there.
    const int first = parameterOr(fields, 0, 1);
    switch (sequence.final) {
        case 'H':  // CUP
        case 'f':  // HVP
            // The sequence names the row first, while moveTo takes the column first, and both turn
            // 0-based: "\x1B[5;10H" goes to column 9, row 4.
            moveTo(parameterOr(fields, 1, 1) - 1, first - 1);
            break;
        case 'A':  // CUU
            moveTo(column_, row_ - first);
            break;
        case 'B':  // CUD
            moveTo(column_, row_ + first);
            break;
        case 'C':  // CUF
            moveTo(column_ + first, row_);
            break;
        case 'D':  // CUB
            moveTo(column_ - first, row_);
            break;
        case 'E':  // CNL
            moveTo(0, row_ + first);
            break;
        case 'F':  // CPL
            moveTo(0, row_ - first);
            break;
        case 'G':  // CHA
            moveTo(first - 1, row_);
            break;
        case 'd':  // VPA
            moveTo(column_, first - 1);
            break;
        case 'J':  // ED
            switch (numberIn(fields[0])) {
                case 0:
                    erase(column_, row_, columns_ - 1, rows_ - 1);
                    break;
                case 1:
                    erase(0, 0, column_, row_);
                    break;
                default:
                    erase(0, 0, columns_ - 1, rows_ - 1);
                    break;
            }
            break;
        case 'K':  // EL
            switch (numberIn(fields[0])) {
                case 0:
                    erase(column_, row_, columns_ - 1, row_);
                    break;
                case 1:
                    erase(0, row_, column_, row_);
                    break;
                default:
                    erase(0, row_, columns_ - 1, row_);
                    break;
            }
            break;
        case 'X':  // ECH
            // The count includes the cursor's own cell and never runs into the next row: at
            // 0-based column 78 of 80, a count of 5 erases columns 78 and 79.
            erase(column_, row_, std::min(columns_ - 1, column_ + first - 1), row_);
            break;
        case 'm':  // SGR
            selectGraphicRendition(sequence.body);
            break;
        case 'b':  // REP
            // Empty until a glyph is drawn after a reset. Repeats go through put, so they take the
            // present pen and wrap like typed glyphs.
            if (lastGlyph_) {
                for (int i = 0; i < first; ++i) put(*lastGlyph_);
            }
            break;
        default:
            break;
    }
}

// Reads the codes from left to right, each changing the pen that later glyphs, erasures and
// scrolled-in rows take. An empty body is one field read as 0, so "\x1B[m" resets both colours.
// Codes that set no colour match no branch and pass by.
void ScreenModel::selectGraphicRendition(std::string_view parameters) {
    const std::vector<std::string_view> fields = split(parameters, ';');
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::vector<std::string_view> sub = split(fields[i], ':');
        const int code = numberIn(sub[0]);
        if (code == 38 || code == 48) {
            std::optional<CellColour> colour;
            if (sub.size() > 1) {
                // 38:5:n, 38:2:r:g:b or 38:2:space:r:g:b
                const int mode = numberIn(sub[1]);
                if (mode == 5 && sub.size() >= 3) colour = indexed(numberIn(sub[2]));
                // Six parts or more mean that a colour space stands before red, even an empty one:
                // "38:2::1:2:3" has red at 3, while "38:2:1:2:3" has it at 2.
                const std::size_t red = sub.size() >= 6 ? 3 : 2;
                if (mode == 2 && sub.size() >= red + 3) {
                    colour = direct(numberIn(sub[red]), numberIn(sub[red + 1]), numberIn(sub[red + 2]));
                }
            } else if (i + 1 < fields.size()) {
                const int mode = numberIn(fields[i + 1]);
                if (mode == 5 && i + 2 < fields.size()) {
                    colour = indexed(numberIn(fields[i + 2]));
                    // Steps over the fields used, or they would be read as codes themselves: the
                    // 31 in "38;5;31" is an index, not a red foreground.
                    i += 2;
                } else if (mode == 2 && i + 4 < fields.size()) {
                    colour = direct(numberIn(fields[i + 2]), numberIn(fields[i + 3]), numberIn(fields[i + 4]));
                    i += 4;
                } else {
                    return;  // what follows cannot be read
                }
            }
            // A colon form that cannot be read leaves the pen alone, and reading goes on, because
            // its extent ends with its field.
            if (colour) (code == 38 ? penForeground_ : penBackground_) = *colour;
            continue;
        }
        if (code == 0) {
            penForeground_ = {};
            penBackground_ = {};
        } else if (code == 39) {
            penForeground_ = {};
        } else if (code == 49) {
            penBackground_ = {};
        } else if (code >= 30 && code <= 37) {
            penForeground_ = indexed(code - 30);
        } else if (code >= 40 && code <= 47) {
            penBackground_ = indexed(code - 40);
        } else if (code >= 90 && code <= 97) {
            // The bright codes take the upper eight of the first sixteen entries: 97 gives 15.
            penForeground_ = indexed(code - 90 + 8);
        } else if (code >= 100 && code <= 107) {
            penBackground_ = indexed(code - 100 + 8);
        }
    }
}

void ScreenModel::commandString(const EscapeSequence& sequence) {
    const std::vector<std::string_view> fields = split(sequence.body, ';');
    const int code = numberIn(fields[0]);
    if (code == PaletteCommand) {
        // Entries come in pairs of index and colour, so one command may set several. A last index
        // without a colour is passed over.
        for (std::size_t i = 1; i + 1 < fields.size(); i += 2) {
            const int index = numberIn(fields[i]);
            const std::optional<Rgb> colour = colourFromName(fields[i + 1]);
            // A query's "?" is no colour name, so asking for an entry leaves it unchanged.
            if (colour && index >= 0 && index < PaletteEntries) palette_[static_cast<std::size_t>(index)] = *colour;
        }
    } else if (code == PaletteResetCommand) {
        // Without an index the whole palette goes back to its defaults; "104" and "104;" both
        // count as that.
        if (fields.size() == 1 || (fields.size() == 2 && fields[1].empty())) {
            for (int i = 0; i < PaletteEntries; ++i) palette_[static_cast<std::size_t>(i)] = xtermDefaultColour(i);
            return;
        }
        for (std::size_t i = 1; i < fields.size(); ++i) {
            const int index = numberIn(fields[i]);
            if (index >= 0 && index < PaletteEntries) {
                palette_[static_cast<std::size_t>(index)] = xtermDefaultColour(index);
            }
        }
    }
}

std::optional<Rgb> ScreenModel::resolve(const CellColour& colour) const {
    switch (colour.kind) {
        case CellColour::Kind::terminalDefault:
            return std::nullopt;
        case CellColour::Kind::indexed:
            return palette_[colour.index];
        case CellColour::Kind::direct:
            return colour.rgb;
    }
    return std::nullopt;
}

// Takes 1-based positions, which must lie within the grid, and turns them into the 0-based ones
// used inside.
ShownCell ScreenModel::shown(int column, int row) const {
    const Cell& cell = at(column - 1, row - 1);
    return {cell.glyph, resolve(cell.foreground), resolve(cell.background)};
}

// Fills the caller's vector in place, so one that is passed again keeps its storage.
void ScreenModel::shownCells(std::vector<ShownCell>& cells) const {
    cells.resize(cells_.size());
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        cells[i] = {cells_[i].glyph, resolve(cells_[i].foreground), resolve(cells_[i].background)};
    }
}

}  // namespace zem::testbed
