#pragma once
// Runs the built program on a new pseudo-terminal that answers its questions as a measured
// terminal does (testbed/answering_terminals.h), over a line as slow as a test asks: the answers go out
// some time after the questions came, in pieces with gaps between them. Keys are typed some
// time after the program has written its first byte (at once: ahead of the answers, as a user
// who types at once); a signal may end the run early. Kept: every byte the program wrote, and what it left unread on
// the terminal for the shell.

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "testbed/answering_terminals.h"
#include "testbed/pseudo_terminal.h"
#include "testbed/terminal_answerer.h"
#include "testbed/terminal_io.h"

namespace zem::test_support {

struct SlowAnswers {
    std::chrono::milliseconds after{0};  // from the questions to the first piece
    std::size_t pieceBytes = 1 << 20;
    std::chrono::milliseconds gap{0};
};

struct AnsweringTerminalLaunch {
    std::string program;
    std::vector<std::string> arguments{};
    std::filesystem::path directory;
    testbed::AnsweringTerminal terminal;
    SlowAnswers answers{};
    std::string keys{};
    std::chrono::milliseconds keysAfter{0};  // from the program's first byte
    std::string locale = "C.UTF-8";
    std::optional<std::chrono::milliseconds> terminateAfter{};  // SIGTERM then, from the start
    std::chrono::seconds giveUpAfter{60};
};

struct AnsweringTerminalResult {
    int exitStatus = -1;     // 128 + the signal when one ended it; -1 when its time ran out
    std::string questions;   // the program's first write
    std::string written;     // every byte the terminal received, the questions included
    std::string leftUnread;  // what the shell would have read after the program
};

inline AnsweringTerminalResult runOnAnsweringTerminal(const AnsweringTerminalLaunch& launch) {
    using Clock = std::chrono::steady_clock;
    AnsweringTerminalResult result;
    const std::optional<testbed::PseudoTerminal> terminal = testbed::PseudoTerminal::open(80, 25);
    if (!terminal) return result;
    const int master = terminal->master();
    const int slave = terminal->slave();
    std::vector<char*> argv{const_cast<char*>(launch.program.c_str())};
    for (const std::string& argument : launch.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const Clock::time_point start = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        if (!testbed::takeTheTerminal(slave) || ::chdir(launch.directory.c_str()) != 0) ::_exit(126);
        const auto setOrUnset = [](const char* name, std::string_view value) {
            if (value.empty()) {
                ::unsetenv(name);
            } else {
                ::setenv(name, std::string(value).c_str(), 1);
            }
        };
        setOrUnset("TERM", launch.terminal.term);
        setOrUnset("COLORTERM", launch.terminal.colorTerm);
        setOrUnset("VTE_VERSION", launch.terminal.vteVersion);
        for (const char* name : {"TERM_PROGRAM", "WT_SESSION", "LANG", "LC_CTYPE", "NO_COLOR"}) ::unsetenv(name);
        ::setenv("LC_ALL", launch.locale.c_str(), 1);
        ::execv(launch.program.c_str(), argv.data());
        ::_exit(127);
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    const auto readAvailable = [&] { testbed::readWhatIsWaiting(master, result.written); };
    std::string answers;
    std::size_t answered = 0;
    std::optional<Clock::time_point> nextPiece;
    std::optional<Clock::time_point> firstByte;
    bool typed = launch.keys.empty();
    bool terminated = false;
    bool ended = false;
    int status = 0;
    for (;;) {
        if (!ended && ::waitpid(child, &status, WNOHANG) == child) {
            readAvailable();
            result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            ended = true;
        }
        // Answers on their way reach the terminal's input after the program too.
        if (ended && (!nextPiece || answered == answers.size())) break;
        const Clock::time_point now = Clock::now();
        if (!ended && now - start >= launch.giveUpAfter) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            readAvailable();
            break;
        }
        if (launch.terminateAfter && !terminated && now - start >= *launch.terminateAfter) {
            terminated = ::kill(child, SIGTERM) == 0;
        }
        if (nextPiece && now >= *nextPiece && answered < answers.size()) {
            const std::size_t piece = std::min(launch.answers.pieceBytes, answers.size() - answered);
            if (::write(master, answers.data() + answered, piece) == static_cast<ssize_t>(piece)) answered += piece;
            *nextPiece += launch.answers.gap;
        }
        if (!typed && firstByte && now >= *firstByte + launch.keysAfter) {
            typed = ::write(master, launch.keys.data(), launch.keys.size()) == static_cast<ssize_t>(launch.keys.size());
        }
        pollfd fd{master, POLLIN, 0};
        if (ended || ::poll(&fd, 1, 2) <= 0) {
            if (ended) ::usleep(2000);
            continue;
        }
        readAvailable();
        if (!firstByte && !result.written.empty()) firstByte = Clock::now();
        // The questions end with the primary attributes' query.
        if (!nextPiece) {
            const std::size_t last = result.written.find("\x1B[c");
            if (last != std::string::npos) {
                result.questions = result.written.substr(0, last + 3);
                answers = testbed::answersTo(launch.terminal, result.questions);
                nextPiece = Clock::now() + launch.answers.after;
            }
        }
    }
    // What is left is what the shell would read next, whatever the line settings.
    termios raw{};
    ::tcgetattr(slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave, TCSANOW, &raw);
    ::fcntl(slave, F_SETFL, ::fcntl(slave, F_GETFL) | O_NONBLOCK);
    testbed::readWhatIsWaiting(slave, result.leftUnread);
    return result;
}

}  // namespace zem::test_support
