#pragma once
// Where the keys come from decides the run's console. Keys from a terminal are decoded from it
// in raw mode and the screen is drawn on that terminal: on standard output when standard
// output is that terminal, else on the controlling terminal, and standard output, redirected,
// receives nothing. Keys from a pipe or a file are taken as they stand: the screen is drawn on
// standard output when it is a terminal, and otherwise standard output gets the program's
// output as it stands.

#include <cstdint>

namespace zem {

struct ConsoleChoice {
    enum class Screen : std::uint8_t {
        none,                 // standard output's bytes go out as they stand
        standardOutput,       // drawn on standard output, a terminal
        controllingTerminal,  // drawn on /dev/tty, standard output being elsewhere
    };
    bool keysFromTerminal = false;
    Screen screen = Screen::none;
};

// From what standard input and output are.
ConsoleChoice chooseConsole();

// Whether the keys are read from the terminal the screen is drawn on, so that what that terminal
// answers comes back with them (keys from another terminal, `zemapp < /dev/pts/7`, do not).
bool keysFromTheDrawnTerminal(const ConsoleChoice& choice, int screenFd);

// The descriptor the chosen screen is drawn on, opened when it is the controlling terminal
// (and kept open for the rest of the process); -1 with errno set when it cannot be opened.
int openScreen(const ConsoleChoice& choice);

}  // namespace zem
