#pragma once
// The console on a real terminal: the machine's screen drawn on it by the presenter before
// every wait and key read, keys decoded from it in raw mode, waits scheduled against
// deadlines while input and signals are taken in. Standard output's bytes never reach the
// terminal as they stand: the emulated console interprets them and the presenter shows the
// result. A signal that ends the run, or the terminal going away, throws RunInterrupted out
// of the wait or key read; restoreTerminal then leaves the terminal as it was found.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/machine_console.h"
#include "host/signal_inbox.h"
#include "host/terminal_modes.h"
#include "terminal/presenter.h"
#include "terminal/terminal_input_decoder.h"
#include "terminal/terminal_profile.h"

namespace zem {

struct TerminalSetup {
    int inputFd;
    int outputFd;
    // Keys come from the terminal, decoded; otherwise input bytes are the key bytes as they are.
    bool keysFromTerminal;
    bool utf8;
    TerminalEnvironment environment;
    std::vector<DescribedKey> describedKeys{};  // the terminal's own, ahead of the built-in key forms
};

class TerminalConsole final : public MachineConsole {
public:
    static constexpr std::chrono::milliseconds ReplyTimeout{300};

    TerminalConsole(const TerminalSetup& setup, SignalInbox& signals);
    ~TerminalConsole() override { restoreTerminal(); }

    // Shows the machine's last state, then puts the palette, colours, cursor and line
    // settings back. Nothing is drawn when nothing ever was (a run stopped before its start).
    void restoreTerminal();

    // A fade's last palette, held for its frame slot, goes out as soon as the run does anything
    // but wait: every fade ends on time and exact, and nothing after it shows in its colours.
    void clearScreen() override;
    void setTextMode(int mode) override;
    void putCells(int left, int top, int right, int bottom, const Cell* cells) override;
    void moveCursor(int column, int row) override;
    void setCursorShape(CursorShape shape) override;
    void writeText(std::string_view text) override;

protected:
    void awaitKey() override;
    void wait(int milliseconds) override;

private:
    using Nanoseconds = std::chrono::nanoseconds;

    Nanoseconds now() const;
    std::chrono::milliseconds nowMs() const;
    TerminalSize querySize() const;
    // Chooses how to draw once the terminal has answered, or its time to answer is up, or
    // `now` the screen must be shown; false while the answer may still come.
    bool settleProfile(bool mustShow);
    // Takes in the terminal's answer, if one may still come, before the program lets go of it.
    void awaitAnswer();
    void presentFrame(Presenter::Urgency urgency);
    void showHeldPalette();
    // The last screen shown, then the terminal's palette, colours, cursor and line settings as found.
    void leaveTerminal();
    void send(const std::string& bytes);
    // Sleeps until `until`, reading keys and acting on signals meanwhile; returns early once
    // the keyboard holds a byte when `untilKey`.
    void waitUntil(std::optional<Nanoseconds> until, bool untilKey);
    void readTerminal();
    void readPipe();
    void takeSignals();
    void suspend();
    void resume();

    TerminalSetup setup_;
    SignalInbox& signals_;
    TerminalModes modes_;
    TerminalInputDecoder decoder_;
    DecodedInput decoded_;
    std::optional<Presenter> presenter_;
    std::chrono::steady_clock::time_point origin_ = std::chrono::steady_clock::now();
    Nanoseconds deadline_{0};
    // Until then the run goes on and nothing is drawn: the run's schedule never waits for the
    // terminal, which keeps its screen as it was for those few milliseconds.
    Nanoseconds answerDeadline_{0};
    bool inputEnded_ = false;
    bool terminalGone_ = false;
    bool drawn_ = false;
    bool restored_ = false;
    std::string frame_;
};

}  // namespace zem
