#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <optional>
#include <utility>

#include "console/real_time_console.h"
#include "console/run_interrupted.h"
#include "console/verbatim_keys.h"
#include "console/verbatim_output.h"
#include "generator/generate_application.h"
#include "host/signal_inbox.h"
#include "program/program_frame.h"
#include "terminal/terminal_keys.h"
#include "terminal/terminal_screen.h"

namespace {

// Signals are taken in hand at the console's next wait or key read, and a run they end
// unwinds to here, where the file is written out and the console lets go of its output.
int runOn(zem::KeySource& keys, zem::OutputSink& output, zem::SignalInbox& signals, zem::PreparedApplicationFile file) {
    zem::RealTimeConsole console(keys, output, signals);
    zem::GeneratorRun run{console, zem::ApplicationFile(std::move(file))};
    try {
        const zem::RunOutcome outcome = zem::generateApplication(run);
        console.finish();
        return zem::reportOutcome(outcome);
    } catch (const zem::RunInterrupted& interrupted) {
        closeApplicationFile(run.file);
        console.finish();
        return 128 + interrupted.signal;
    }
}

// Standard output is a terminal: the machine's screen is drawn on it, and keys are decoded
// from it when standard input is the terminal too.
int runOnTerminal(zem::PreparedApplicationFile file, std::optional<zem::TextEncoding> encoding) {
    std::setlocale(LC_CTYPE, "");
    zem::SignalInbox signals;
    const bool keysFromTerminal = ::isatty(STDIN_FILENO) == 1;
    zem::TerminalScreen screen({.outputFd = STDOUT_FILENO,
                                .keyboardFd = keysFromTerminal ? STDIN_FILENO : -1,
                                .chosenEncoding = encoding,
                                .localeEncoding = zem::encodingOfCharacterSet(nl_langinfo(CODESET)),
                                .environment = zem::TerminalEnvironment::fromProcess()},
                               signals);
    if (!keysFromTerminal) {
        zem::VerbatimKeys keys(STDIN_FILENO);
        return runOn(keys, screen, signals, std::move(file));
    }
    zem::TerminalKeys keys(STDIN_FILENO, screen);
    return runOn(keys, screen, signals, std::move(file));
}

// Standard output is no terminal: key bytes in and standard output's bytes out as they stand.
int runOnByteStreams(zem::PreparedApplicationFile file) {
    zem::SignalInbox signals;
    zem::VerbatimKeys keys(STDIN_FILENO);
    zem::VerbatimOutput output(STDOUT_FILENO);
    return runOn(keys, output, signals, std::move(file));
}

}  // namespace

int main(int argc, char* argv[]) {
    zem::ProgramStart start = zem::startProgram(argc, argv);
    if (start.exitStatus) return *start.exitStatus;
    const bool previousKept = start.file.previousKept();
    const int status = ::isatty(STDOUT_FILENO) == 1 ? runOnTerminal(std::move(start.file), start.encoding)
                                                    : runOnByteStreams(std::move(start.file));
    return zem::finishProgram(status, previousKept);
}
