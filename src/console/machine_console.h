#pragma once
// The TextConsole over an emulated TextMachine. What differs between the headless console and
// the real-time one (where keys come from, how time passes, where output goes, what must be
// shown before the screen changes) is left to the hooks at the bottom.

#include <cstdint>
#include <span>
#include <string_view>

#include "machine/text_machine.h"
#include "textconsole/text_console.h"

namespace zem {

class MachineConsole : public TextConsole {
public:
    explicit MachineConsole(const MachineStart& start = {}) : machine_(start) {}

    TextMachine& machine() { return machine_; }
    const TextMachine& machine() const { return machine_; }

    void clearScreen() override;
    void setTextMode(int mode) override;
    void putCells(int left, int top, int right, int bottom, const Cell* cells) override;
    void moveCursor(int column, int row) override;
    void setCursorShape(CursorShape shape) override;
    std::uint8_t readKey() override;
    // Where keys wait is the consoles' own: the machine's keyboard holds what was read.
    void releaseKeyboard() override {}
    void delayMs(int milliseconds) override;
    void writeText(std::string_view text) override;
    void writeByte(std::uint8_t byte) override;
    void portOut(std::uint16_t port, std::uint8_t value) override { machine_.dac().portOut(port, value); }
    std::uint8_t portIn(std::uint16_t port) override { return machine_.dac().portIn(port); }

protected:
    // Before every operation that changes what the screen shows: clear, mode, cells, cursor,
    // standard output.
    virtual void beforeChange() {}
    // Returns once the keyboard queue holds at least one byte.
    virtual void awaitKey() = 0;
    // Lets the time pass.
    virtual void wait(int milliseconds) = 0;
    // The bytes of one write as they leave the text-mode stream for the console device.
    virtual void delivered(std::span<const std::uint8_t> /*bytes*/) {}

private:
    TextMachine machine_;
};

}  // namespace zem
