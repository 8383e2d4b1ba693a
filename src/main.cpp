#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstring>
#include <optional>

#include "console/pipe_console.h"
#include "console/run_interrupted.h"
#include "console/terminal_console.h"
#include "generator/generate_application.h"
#include "host/signal_inbox.h"
#include "terminal/terminfo_keys.h"

namespace {

// The run on a terminal: signals are taken in hand at the console's next wait or key read,
// and a run they end unwinds to here, where the file is written out and the terminal put back.
int runOnTerminal() {
    std::setlocale(LC_CTYPE, "");
    zem::SignalInbox signals;
    const zem::TerminalSetup setup{.inputFd = STDIN_FILENO,
                                   .outputFd = STDOUT_FILENO,
                                   .keysFromTerminal = ::isatty(STDIN_FILENO) == 1,
                                   .utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0,
                                   .environment = zem::TerminalEnvironment::fromProcess(),
                                   .describedKeys = zem::terminfoKeys(zem::TerminfoPlaces::fromProcess())};
    std::optional<zem::TerminalConsole> console;
    try {
        console.emplace(setup, signals);
    } catch (const zem::RunInterrupted& interrupted) {
        return 128 + interrupted.signal;
    }
    zem::GeneratorRun run{*console};
    try {
        const zem::RunOutcome outcome = zem::generateApplication(run);
        console->restoreTerminal();
        return zem::reportOutcome(outcome);
    } catch (const zem::RunInterrupted& interrupted) {
        closeApplicationFile(run.file);
        console->restoreTerminal();
        return 128 + interrupted.signal;
    }
}

// The run on a pipe: signals end it the same way, at the console's next wait, read or write.
int runOnPipe() {
    zem::SignalInbox signals;
    zem::PipeConsole console(STDIN_FILENO, STDOUT_FILENO, &signals);
    zem::GeneratorRun run{console};
    try {
        const zem::RunOutcome outcome = zem::generateApplication(run);
        console.flushOutput();
        return zem::reportOutcome(outcome);
    } catch (const zem::RunInterrupted& interrupted) {
        closeApplicationFile(run.file);
        return 128 + interrupted.signal;
    }
}

}  // namespace

int main() {
    // A closed standard output must not end the run before the file is written.
    std::signal(SIGPIPE, SIG_IGN);
    return ::isatty(STDOUT_FILENO) == 1 ? runOnTerminal() : runOnPipe();
}
