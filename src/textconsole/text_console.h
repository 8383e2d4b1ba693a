#pragma once
// The console the program runs on: text screen, cursor, keyboard, timer, standard output and
// the VGA colour registers. Coordinates are 1-based, column first, on the 80 x 25 screen.

#include <cstdint>
#include <string_view>

#include "textconsole/cell.h"
#include "textconsole/cursor_shape.h"

namespace zem {

class TextConsole {
public:
    virtual ~TextConsole() = default;

    // Every cell becomes a blank in the console attribute; the cursor goes to column 1, row 1.
    virtual void clearScreen() = 0;
    // Nothing changes when the screen is already in the mode; otherwise the mode is set,
    // which clears the screen, reloads the default palette and shows the cursor.
    virtual void setTextMode(int mode) = 0;
    // Copies cells row by row into the rectangle, corners inclusive; the cursor stays.
    virtual void putCells(int left, int top, int right, int bottom, const Cell* cells) = 0;
    // A position off the screen is ignored.
    virtual void moveCursor(int column, int row) = 0;
    virtual void setCursorShape(CursorShape shape) = 0;
    // One byte of keyboard input, without echo; an extended key gives 00h, then its scan code.
    virtual std::uint8_t readKey() = 0;
    // The program reads no more keys: what is typed from here on is left where it waits, as a
    // DOS program leaves the keyboard's buffer to the command line after it.
    virtual void releaseKeyboard() = 0;
    virtual void delayMs(int milliseconds) = 0;
    // Standard output: ANSI colour escapes act, BS moves left without erasing, LF goes out as CR LF.
    virtual void writeText(std::string_view text) = 0;
    virtual void writeByte(std::uint8_t byte) = 0;
    // The VGA DAC's I/O ports 3C6h-3C9h.
    virtual void portOut(std::uint16_t port, std::uint8_t value) = 0;
    virtual std::uint8_t portIn(std::uint16_t port) = 0;
};

}  // namespace zem
