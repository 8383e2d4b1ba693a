#pragma once
// A new pseudo-terminal, as a terminal emulator makes one for the program it starts: the near
// side (the master), on which a test or the benchmark plays the terminal, and the far side (the
// slave), which the program takes as its controlling terminal and standard streams. Both are
// opened here, so that a holder that keeps the far side open finds the terminal, its settings and
// what is left unread on it after the program has gone.

#include <optional>
#include <string>
#include <utility>

namespace zem::testbed {

class PseudoTerminal {
public:
    // Both sides, the window `columns` x `rows`; none, errno saying why, when the system has none
    // to give.
    static std::optional<PseudoTerminal> open(int columns, int rows);

    ~PseudoTerminal();
    PseudoTerminal(PseudoTerminal&& other) noexcept;
    PseudoTerminal& operator=(PseudoTerminal&& other) noexcept;
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    int master() const { return master_; }
    int slave() const { return slave_; }  // -1 once closed
    // For a program to open it as a stream other than its own controlling terminal's.
    const std::string& slaveName() const { return slaveName_; }
    // Once only the program holds the far side, its end is seen on the near one: reads fail
    // with EIO.
    void closeSlave();

private:
    PseudoTerminal(int master, int slave, std::string slaveName)
        : master_(master), slave_(slave), slaveName_(std::move(slaveName)) {}

    int master_;
    int slave_;
    std::string slaveName_;
};

// In a child about to run a program: a session of its own, with the far side as its controlling
// terminal and its three standard streams. False when it cannot have them.
bool takeTheTerminal(int slave);

}  // namespace zem::testbed
