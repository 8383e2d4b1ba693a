#pragma once
// Keeps a terminal showing what the emulated machine shows: cells, cursor, the DAC's colours
// and the bells that standard output rang. It remembers what the terminal shows and each frame
// writes only the difference, for the caller to send in one write. Palette changes are held to
// a frame rate the terminal can follow, and the latest state always goes out when its slot
// comes or before a key read. A window smaller than the screen shows its top left, with a
// notice of the size needed over its first cells.

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "machine/text_colours.h"
#include "machine/text_machine.h"
#include "terminal/inquiry/profile.h"
#include "terminal/output/colours.h"
#include "text/text_encoding.h"

namespace zem {

struct TerminalSize {
    int columns = ScreenColumns;
    int rows = ScreenRows;

    friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

class Presenter {
public:
    // About 80 palette frames a second where the terminal's palette is set (a terminal fed
    // more falls behind, and a fade then stays within 16 KB), about 60 where every cell is
    // redrawn in new colours.
    static constexpr std::chrono::milliseconds PaletteFrameInterval{12};
    static constexpr std::chrono::milliseconds RedrawFrameInterval{16};

    Presenter(TerminalProfile profile, TextEncoding encoding, TerminalSize size);

    // The next frame clears the terminal and draws everything.
    void invalidate() { cleared_ = false; }
    void resize(TerminalSize size);
    // What the terminal told after the first frame: where the colour mode or the encoding
    // differs, the next frame draws everything afresh (true); leave() puts back what
    // `profile` says.
    bool learned(TerminalProfile profile, TextEncoding encoding);
    TerminalSize size() const { return size_; }
    const TerminalProfile& profile() const { return profile_; }

    // Appends the bytes that bring the terminal to the machine's state. A palette change
    // whose slot has not come is held unless `now` is a key read that must show everything.
    enum class Urgency : std::uint8_t { mayHoldPalette, showEverything };
    void present(const TextMachine& machine, std::chrono::milliseconds now, Urgency urgency, std::string& out);
    // The machine's colours differ from those the terminal was last sent.
    bool coloursMoved(const TextMachine& machine) const {
        return followsTheDac() && (!paletteKnown_ || textPaletteOf(machine.dac()) != shownPalette_);
    }
    // The last frame drew cells again for their colours' sake, where each cell is drawn in its
    // colour: a fade's step, every cell of a changed colour drawn again, that a later one makes
    // good (with any glyph that changed since the last frame).
    bool redrewForColour() const { return redrewForColour_; }
    // When the held palette change may go out; none when nothing is held.
    std::optional<std::chrono::milliseconds> heldPaletteDue() const;
    // Over a slow link every byte is time on the screen. A screen that shows one colour alone
    // (the grey a fade starts from, a fade-out's black, a picture not yet faded in) is erased in
    // that colour rather than drawn cell by cell: some 50 bytes for 2 to 7 KB, seconds of a
    // 9600 bit/s line. It takes a terminal that erases in the pen's background (terminfo's bce),
    // as xterm does. And the cells a frame draws are reached the shortest way (CHA or CUF along
    // a row, a few blanks written again), a picture's first drawing some 300 bytes shorter; and
    // where the terminal repeats glyphs, a run of one glyph in one colour is the glyph and a REP.
    // On a fast link every byte stays as it was.
    void linkIsSlow() { slowLink_ = true; }

    // Appends what leaves the terminal as the program found it, with the machine's screen
    // on it: every palette entry that was set put back (as reported, reset where none was),
    // colours reset, Alt as the terminal sent it, and the cursor visible in the style reported
    // (the terminal's default where none was, untouched where the run never set it: see
    // CursorStyleUse) at the start of the row below the last one that shows anything, from
    // where on every cell is blank in the terminal's default colours.
    // Where the terminal has direct colour the screen is first redrawn in it, so that putting
    // the palette back leaves the picture as it is.
    void leave(const TextMachine& machine, std::string& out);

private:
    using CellIndex = std::size_t;

    // Whether a cell shows anything on the terminal: a glyph, or a background of its own.
    bool cellShows(const Cell& cell) const;
    // Something the machine shows lies beyond the window.
    bool anythingOutOfView(const TextMachine& machine) const;
    // The notice the window shows now: its size while something is out of its view, or else
    // glyphs drawn wide.
    std::vector<std::string> noticeFor(const TextMachine& machine) const;
    bool setsTerminalPalette() const;
    bool redrawsOnPaletteChange() const;
    bool followsTheDac() const;
    // A cell the small window's notice lies over.
    bool underNotice(int column, int row) const;
    void writeNotice(std::string& out);
    // The last row of the window on which the machine's screen or the notice shows anything.
    int lastRowShown(const TextMachine& machine) const;
    std::chrono::milliseconds frameInterval() const;
    void writePalette(const TextPalette& palette, bool all, std::string& out);
    void markRecoloured(const TextPalette& palette);
    bool anyCellDiffers(const TextMachine& machine) const;
    void drawCells(const TextMachine& machine, ColourMode mode, const TextPalette& palette, bool everything,
                   std::string& out);
    // A frame that only changes colours, where each cell is drawn in its colour: the cells
    // whose colour changed, one colour after another, each reached by the shortest move.
    void drawRecoloured(const TextMachine& machine, ColourMode mode, const TextPalette& palette, std::string& out);
    bool recoloured(const Cell& cell) const;
    // A blank in the one colour every cell in view shows, where each shows that colour alone
    // (its glyph, if any, unseen) and erasing costs less than drawing; none otherwise.
    std::optional<Cell> oneColourBlank(const TextMachine& machine, const TextPalette& palette) const;
    void eraseInOneColour(const TextMachine& machine, const Cell& blank, const TextPalette& palette, std::string& out);
    // The shortest way there from where the terminal's cursor is: CUP, or along its row or
    // column.
    void moveShortest(int column, int row, std::string& out);
    // Over a slow link, the few blanks between the cursor and the next cell to draw written
    // again where they show the pen's background: fewer bytes than a move.
    void fillShortGap(const TextMachine& machine, int column, int row, ColourMode mode, const TextPalette& palette,
                      std::string& out);
    void drawn(const Cell& cell, int column, int row);
    // Over a slow link, the cells right of one just drawn, alike and in view, up to the last that
    // needs drawing, filled by the terminal repeating its glyph (REP) where that is shorter; how
    // many. None reaches the window's last column: terminals differ on a REP that does.
    int repeatAlong(const TextMachine& machine, const Cell& cell, int column, int row, bool everything,
                    std::string& out);
    // Repeats the glyph just drawn at column, row over the `count` cells after it, where the
    // terminal repeats it and that is shorter than drawing them; whether it did.
    bool repeatGlyph(const Cell& cell, int column, int row, int count, std::string& out);
    // The last column a REP may fill.
    int lastColumnRepeated() const { return std::min(ScreenColumns, size_.columns - 1); }
    // One colour of the pen as the terminal was last told it.
    struct PenColour {
        // A terminal that shows bright foregrounds only as bold gets them as bold (boldBright),
        // and the dark ones with bold off (notBold).
        enum class Kind : std::uint8_t { indexed, fixed256, direct, boldBright, notBold };
        Kind kind;
        std::uint32_t value;  // the SGR code, the 256-colour index, or 0xRRGGBB

        friend bool operator==(const PenColour&, const PenColour&) = default;
    };
    struct Pen {
        PenColour foreground;
        PenColour background;
        bool blink;

        friend bool operator==(const Pen&, const Pen&) = default;
    };
    static PenColour penColourFor(int pcColour, bool foreground, ColourMode mode, const TextPalette& palette,
                                  bool brightAsBold);
    static void appendPenColour(const PenColour& colour, bool foreground, std::string& out);
    void writePen(const Cell& cell, ColourMode mode, const TextPalette& palette, std::string& out);
    void writeGlyph(std::uint8_t character, std::string& out);
    void moveTo(int column, int row, std::string& out);
    void placeCursor(const TextMachine& machine, bool wroteSomething, std::string& out);

    TerminalProfile profile_;
    TextEncoding encoding_;
    TerminalSize size_;
    std::vector<std::string> notice_;  // for a window too small, one line a row from the top

    // What the terminal shows.
    bool cleared_ = false;
    std::array<Cell, ScreenColumns * ScreenRows> shown_{};
    std::array<bool, ScreenColumns * ScreenRows> known_{};
    std::optional<std::uint64_t> drawnScreenChange_;  // the screen's change count when last drawn
    TextPalette shownPalette_{};
    bool paletteKnown_ = false;
    bool paletteWritten_ = false;       // entries set since the start or the last leave()
    std::uint16_t recolouredMask_ = 0;  // text colours whose shown value changed, cells to redraw
    std::optional<std::chrono::milliseconds> lastPaletteFrame_;
    bool paletteHeld_ = false;
    std::optional<Pen> pen_;
    std::optional<CursorPosition> terminalCursor_;
    std::optional<bool> cursorVisible_;
    bool cursorStyleSet_ = false;     // the underline, since the start or the last leave()
    int bellsRung_ = 0;               // of the machine's, those passed on
    bool altSendsEscapeSet_ = false;  // asked of a terminal that reported it reset
    bool slowLink_ = false;
    bool redrewForColour_ = false;
};

}  // namespace zem
