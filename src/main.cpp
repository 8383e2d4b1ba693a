#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/real_time_console.h"
#include "console/run_interrupted.h"
#include "console/verbatim_keys.h"
#include "console/verbatim_output.h"
#include "generator/generate_application.h"
#include "host/signal_inbox.h"
#include "program/program_frame.h"
#include "terminal/input/terminfo_keys.h"
#include "terminal/session.h"

namespace {

// Signals are taken in hand at the console's next wait or key read, and a run they end
// unwinds to here, where the file is written out and the console lets go of its output.
zem::RunEnd runOn(zem::KeySource& keys, zem::OutputSink& output, zem::SignalInbox& signals,
                  zem::PreparedApplicationFile file) {
    zem::RealTimeConsole console(keys, output, signals);
    zem::GeneratorRun run{console, zem::ApplicationFile(std::move(file))};
    try {
        const zem::RunOutcome outcome = zem::generateApplication(run);
        console.finish();
        return {zem::reportOutcome(outcome), std::nullopt};
    } catch (const zem::RunInterrupted& interrupted) {
        closeApplicationFile(run.file);
        console.finish();
        const bool fileWhole = run.file.state() != zem::ApplicationFile::State::failed;
        if (!fileWhole) zem::reportOutcome({zem::RunOutcome::Kind::fileIncomplete, run.file.failure()});
        return {128 + interrupted.signal, interrupted.signal, fileWhole};
    } catch (const std::bad_alloc&) {
        // Ended like a signal: what was typed is written out and the terminal put back first.
        closeApplicationFile(run.file);
        console.finish();
        return {zem::reportOutOfMemory(), std::nullopt};
    }
}

// The machine's screen is drawn on a terminal, and keys are decoded from the terminal when
// they come from it. The terminal is taken (raw mode, the keys typed before it handed on) as
// the console starts, the first thing the run does.
zem::RunEnd runOnTerminal(const zem::ConsoleChoice& choice, int screenFd, zem::PreparedApplicationFile file,
                          std::optional<zem::TextEncoding> encoding, zem::SignalInbox& signals) {
    std::setlocale(LC_CTYPE, "");
    const int keyboardFd = choice.keysFromTerminal ? STDIN_FILENO : -1;
    // The terminal's description of its keys matters only where they are read from it.
    const std::vector<zem::DescribedKey> describedKeys = choice.keysFromTerminal
                                                             ? zem::terminfoKeys(zem::TerminfoPlaces::fromProcess())
                                                             : std::vector<zem::DescribedKey>{};
    zem::TerminalSession terminal({.outputFd = screenFd,
                                   .keyboardFd = keyboardFd,
                                   .chosenEncoding = encoding,
                                   .localeEncoding = zem::encodingOfCharacterSet(nl_langinfo(CODESET)),
                                   .environment = zem::TerminalEnvironment::fromProcess(),
                                   .keysFromTheDrawnTerminal = zem::keysFromTheDrawnTerminal(choice, screenFd)},
                                  signals, describedKeys);
    if (!choice.keysFromTerminal) {
        zem::VerbatimKeys keys(STDIN_FILENO);
        return runOn(keys, terminal.screen(), signals, std::move(file));
    }
    return runOn(terminal.keys(), terminal.screen(), signals, std::move(file));
}

// No terminal to draw on: key bytes in and standard output's bytes out as they stand.
zem::RunEnd runOnByteStreams(zem::PreparedApplicationFile file, zem::SignalInbox& signals) {
    zem::VerbatimKeys keys(STDIN_FILENO);
    zem::VerbatimOutput output(STDOUT_FILENO);
    return runOn(keys, output, signals, std::move(file));
}

}  // namespace

int main(int argc, char* argv[]) {
    const zem::ProgramOpening opening = zem::openProgram(argc, argv);
    if (opening.exitStatus) return *opening.exitStatus;
    // Watched before anything is opened, so that no signal finds the program without its
    // handlers while ZEM.APP is being made ready.
    zem::SignalInbox signals;
    zem::ProgramStart start = zem::startProgram(opening, signals);
    if (start.exitStatus) return *start.exitStatus;
    const std::string previousKeptAs = start.file.previousKeptAs();
    const bool screenOnTerminal = start.screenFd >= 0;
    const zem::RunEnd end =
        screenOnTerminal ? runOnTerminal(start.console, start.screenFd, std::move(start.file), start.encoding, signals)
                         : runOnByteStreams(std::move(start.file), signals);
    return zem::finishProgram(end, previousKeptAs, screenOnTerminal);
}
