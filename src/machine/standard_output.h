#pragma once
// Standard output as the DOS console with an ANSI driver shows it: glyphs in the current colour
// at the cursor, the console controls, and the ANSI commands below. Its colour is its own and
// never the console attribute's.

#include <cstdint>
#include <span>

#include "machine/ansi_parser.h"
#include "machine/text_screen.h"

namespace zem {

class StandardOutputDevice final : public AnsiExecutor {
public:
    explicit StandardOutputDevice(TextScreen& screen) : screen_(screen) {}

    std::uint8_t attribute() const;
    int bellCount() const { return bellCount_; }

    void print(std::uint8_t glyph) override;
    void execute(std::uint8_t control) override;
    void dispatchControlSequence(std::uint8_t final, std::span<const int> parameters) override;

private:
    struct Rendition {
        int foreground = 7;  // PC colour 0-7
        int background = 0;  // PC colour 0-7
        bool bright = false;
        bool blink = false;
        bool reverse = false;
        bool concealed = false;
    };

    void lineFeed();
    void tab();
    Cell blank() const { return {' ', attribute()}; }

    // ECMA-48 commands, as the DOS ANSI driver knows them.
    void selectGraphicRendition(std::span<const int> parameters);  // SGR, 8.3.117
    void cursorPosition(std::span<const int> parameters);          // CUP 8.3.21, HVP 8.3.63
    void cursorRelative(int columns, int rows);                    // CUU CUD CUF CUB, 8.3.18-22
    void eraseInDisplay(std::span<const int> parameters);          // ED, 8.3.39 (2 only)
    void eraseInLine();                                            // EL, 8.3.41 (0 only)

    TextScreen& screen_;
    Rendition rendition_{};
    CursorPosition saved_{};
    int bellCount_ = 0;
};

}  // namespace zem
