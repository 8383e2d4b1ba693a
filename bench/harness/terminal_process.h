#pragma once
// A program started on the far side of a new pseudo-terminal (the testbed's), as a terminal
// emulator starts a shell: its own session, the terminal as its controlling terminal and its
// three standard streams; or, for a run with no terminal, in a session of its own on two pipes.
// The harness holds the near side. The process is watched with ptrace only for its end, where it stops
// once with its memory still mapped, so that its own peak resident size and its context
// switches can be read: the rusage of wait4 would also count the harness's image from before
// exec. Its private memory can be sampled while it runs.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "testbed/pseudo_terminal.h"

namespace zem::bench {

enum class Connection : std::uint8_t {
    pseudoTerminal,  // standard input, output and error the terminal's far side
    pipes,           // standard input one pipe, standard output and error another
};

struct LaunchPlan {
    std::vector<std::string> arguments;    // the program first; looked up in PATH without a slash
    std::vector<std::string> environment;  // NAME=value, all the program gets
    std::string directory;
    int columns = 80;
    int rows = 25;
    Connection connection = Connection::pseudoTerminal;
};

struct ProcessEnd {
    std::int64_t atNs = 0;  // since the start
    int waitStatus = 0;
    std::int64_t processorNs = 0;
    std::optional<long> peakResidentKb;
    // From /proc/<pid>/status at its end: the times it gave the processor up (a sleep, a
    // blocking call) and the times it was made to.
    std::optional<long> voluntarySwitches;
    std::optional<long> involuntarySwitches;
};

// Monotonic nanoseconds.
std::int64_t monotonicNs();

class TerminalProcess {
public:
    // Throws std::system_error when the terminal or the process cannot be made.
    explicit TerminalProcess(const LaunchPlan& launch);
    ~TerminalProcess();
    TerminalProcess(const TerminalProcess&) = delete;
    TerminalProcess& operator=(const TerminalProcess&) = delete;

    // The near side, non-blocking: the program's output is read from the first and its input
    // written to the second (one descriptor on a terminal).
    int outputFd() const { return output_; }
    int inputFd() const { return input_; }
    // Readable when the process has something to report (a stop at its end, its exit).
    int eventFd() const { return events_; }
    std::int64_t startNs() const { return startNs_; }

    // Deals with what the process reported; its end once it has been reaped.
    std::optional<ProcessEnd> handleEvents();
    // Private_Dirty of /proc/<pid>/smaps_rollup, in kB: the memory it wrote that is its own.
    std::optional<long> privateDirtyKb() const;

    // Whether the terminal is still in the line mode a new terminal starts in.
    bool inLineMode() const;
    // What `stty raw -echo` does, for a program that leaves the terminal's modes alone.
    void switchToRaw();
    void kill();

private:
    std::optional<testbed::PseudoTerminal> terminal_;
    int output_ = -1;
    int input_ = -1;
    int events_ = -1;
    int pid_ = -1;
    bool traced_ = false;
    bool reaped_ = false;
    std::int64_t startNs_ = 0;
    std::optional<std::int64_t> endStopNs_;
    std::optional<long> peakResidentKb_;
    std::optional<long> voluntarySwitches_;
    std::optional<long> involuntarySwitches_;
};

}  // namespace zem::bench
