#include <langinfo.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/real_time_console.h"
#include "console/run_interrupted.h"
#include "console/session_limits.h"
#include "console/verbatim_keys.h"
#include "console/verbatim_output.h"
#include "generator/generate_application.h"
#include "host/signal_inbox.h"
#include "program/program_frame.h"
#include "terminal/input/terminfo_keys.h"
#include "terminal/session.h"

namespace {

// How a served run is bounded; none for a run of the user's own.
struct RunBounds {
    std::uint64_t sizeLimit = 0;
    zem::SessionLimits limits{};
};

RunBounds boundsOf(const std::optional<zem::SpoolSettings>& spool) {
    if (!spool) return {};
    const auto limit = [](std::chrono::seconds seconds) -> std::optional<std::chrono::nanoseconds> {
        if (seconds.count() == 0) return std::nullopt;
        return seconds;
    };
    return {spool->sizeLimit, {.idle = limit(spool->idleLimit), .session = limit(spool->sessionLimit)}};
}

// What the file left, for the sysop's record.
zem::RunEnd withFile(zem::RunEnd end, const zem::ApplicationFile& file) {
    end.fileName = file.givenName();
    end.bytes = file.bytesWritten();
    return end;
}

// Signals are taken in hand at the console's next wait or key read, and a run they end
// unwinds to here, where the file is written out and the console lets go of its output. A
// served run's limits end it the same way.
zem::RunEnd runOn(zem::KeySource& keys, zem::OutputSink& output, zem::SignalInbox& signals,
                  zem::PreparedApplicationFile file, const RunBounds& bounds, bool served) {
    zem::RealTimeConsole console(keys, output, signals);
    console.limitSession(bounds.limits);
    zem::GeneratorRun run{console, zem::ApplicationFile(std::move(file))};
    run.file.setSizeLimit(bounds.sizeLimit);
    const auto endedEarly = [&](zem::RunEnd end) {
        closeApplicationFile(run.file);
        console.finish();
        end.fileWhole = run.file.state() != zem::ApplicationFile::State::failed;
        if (!end.fileWhole) zem::reportOutcome({zem::RunOutcome::Kind::fileIncomplete, run.file.failure()}, served);
        return withFile(end, run.file);
    };
    try {
        const zem::RunOutcome outcome = zem::generateApplication(run);
        console.finish();
        return withFile({zem::reportOutcome(outcome, served), std::nullopt}, run.file);
    } catch (const zem::RunInterrupted& interrupted) {
        return endedEarly({.status = 128 + interrupted.signal, .endingSignal = interrupted.signal});
    } catch (const zem::ApplicationSizeLimitReached&) {
        return endedEarly({.status = zem::limitReachedStatus(), .limit = zem::EndingLimit::size});
    } catch (const zem::SessionLimitReached& reached) {
        const zem::EndingLimit limit =
            reached.limit == zem::SessionLimitReached::Limit::idle ? zem::EndingLimit::idle : zem::EndingLimit::session;
        return endedEarly({.status = zem::limitReachedStatus(), .limit = limit});
    } catch (const std::bad_alloc&) {
        // Ended like a signal: what was typed is written out and the terminal put back first.
        closeApplicationFile(run.file);
        console.finish();
        zem::RunEnd end{zem::reportOutOfMemory(served), std::nullopt};
        end.outOfMemory = true;
        return withFile(end, run.file);
    }
}

// The machine's screen is drawn on a terminal, and keys are decoded from the terminal when
// they come from it. The terminal is taken (raw mode, the keys typed before it handed on) as
// the console starts, the first thing the run does.
zem::RunEnd runOnTerminal(const zem::ConsoleChoice& choice, int screenFd, zem::PreparedApplicationFile file,
                          std::optional<zem::TextEncoding> encoding, zem::SignalInbox& signals, const RunBounds& bounds,
                          bool served) {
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
        return runOn(keys, terminal.screen(), signals, std::move(file), bounds, served);
    }
    return runOn(terminal.keys(), terminal.screen(), signals, std::move(file), bounds, served);
}

// No terminal to draw on: key bytes in and standard output's bytes out as they stand.
zem::RunEnd runOnByteStreams(zem::PreparedApplicationFile file, zem::SignalInbox& signals) {
    zem::VerbatimKeys keys(STDIN_FILENO);
    zem::VerbatimOutput output(STDOUT_FILENO);
    return runOn(keys, output, signals, std::move(file), {}, false);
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
    // A served run's keys come from a terminal (openProgram refused any other), so its screen is
    // drawn on one.
    const bool served = start.spool.has_value();
    const zem::RunEnd end = screenOnTerminal ? runOnTerminal(start.console, start.screenFd, std::move(start.file),
                                                             start.encoding, signals, boundsOf(start.spool), served)
                                             : runOnByteStreams(std::move(start.file), signals);
    if (served) return zem::finishServedSession(end, *start.spool, start.spoolPlace.started, start.screenFd);
    return zem::finishProgram(end, previousKeptAs, screenOnTerminal);
}
