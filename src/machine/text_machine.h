#pragma once
// The emulated PC behind every console: cell memory, cursor, video mode, the standard-output
// device with its ANSI interpreter, the DAC and the keyboard queue. Each console owns one.

#include <cstdint>
#include <optional>
#include <span>

#include "machine/ansi_parser.h"
#include "machine/keyboard_queue.h"
#include "machine/standard_output.h"
#include "machine/text_screen.h"
#include "machine/vga_dac.h"

namespace zem {

inline constexpr int ColourTextMode = 3;  // 80 x 25, 16 colours

// How the machine is found when the program starts.
struct MachineStart {
    int videoMode = ColourTextMode;
    std::optional<TextScreen::CellMemory> cells;  // blanks in 07h when absent
    CursorPosition cursor{};
    CursorShape cursorShape = CursorShape::normal;
};

class TextMachine {
public:
    explicit TextMachine(const MachineStart& start = {});
    TextMachine(const TextMachine&) = delete;
    TextMachine& operator=(const TextMachine&) = delete;

    const TextScreen& screen() const { return screen_; }
    TextScreen& screen() { return screen_; }
    VgaDac& dac() { return dac_; }
    const VgaDac& dac() const { return dac_; }
    KeyboardQueue& keyboard() { return keyboard_; }

    int videoMode() const { return videoMode_; }
    // The attribute of the cell under the cursor at start, blink cleared.
    std::uint8_t consoleAttribute() const { return consoleAttribute_; }
    std::uint8_t standardOutputAttribute() const { return output_.attribute(); }
    int bellCount() const { return output_.bellCount(); }
    AnsiParser::State outputState() const { return parser_.state(); }

    void clearScreen();
    void setVideoMode(int mode);
    void putCells(int left, int top, int right, int bottom, const Cell* cells);
    // One byte as it reaches the console device, after the stream's LF to CR LF.
    void deliverOutput(std::uint8_t byte) { parser_.feed(byte); }

private:
    TextScreen screen_;
    StandardOutputDevice output_{screen_};
    AnsiParser parser_{output_};
    VgaDac dac_;
    KeyboardQueue keyboard_;
    int videoMode_;
    std::uint8_t consoleAttribute_;
};

}  // namespace zem
