#include "program/program_frame.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "program/command_line.h"
#include "program/messages.h"
#include "program/standard_error.h"
#include "program/start_conditions.h"
#include "program/terminal_kind.h"
#include "terminal/input/terminfo_keys.h"

namespace zem {
namespace {

constexpr int ExitStartFailed = 1;
constexpr int ExitComplete = 0;
constexpr int ExitFileFailed = 1;
constexpr int ExitOutOfMemory = 1;

ProgramStart endingWith(int status) {
    ProgramStart start;
    start.exitStatus = status;
    return start;
}

}  // namespace

ProgramStart startProgram(int argc, char* argv[]) {
    const CommandLineAnswer answer = answerCommandLine(argc, argv);
    if (answer.exitStatus) return endingWith(*answer.exitStatus);
    if (const int error = fillClosedStandardDescriptors(); error != 0) {
        writeStandardError(nullDeviceFailedMessage(error));
        return endingWith(ExitStartFailed);
    }
    takeWriteFailuresAsResults();
    const ConsoleChoice console = chooseConsole();
    int screenFd = -1;
    if (console.screen != ConsoleChoice::Screen::none) {
        const std::optional<bool> placesTheCursor = terminfoPlacesTheCursor(TerminfoPlaces::fromProcess());
        const char* term = std::getenv("TERM");
        if (const std::optional<TerminalRefusal> refusal = refusalOfTerminal(term, placesTheCursor)) {
            writeStandardError(terminalRefusalMessage(*refusal, term != nullptr ? term : ""));
            return endingWith(ExitStartFailed);
        }
        screenFd = openScreen(console);
        if (screenFd < 0) {
            writeStandardError(controllingTerminalFailedMessage(errno));
            return endingWith(ExitStartFailed);
        }
    }
    PreparedApplicationFile file = prepareApplicationFile();
    if (!file.isReady()) {
        return endingWith(reportOutcome({RunOutcome::Kind::fileNotCreated, file.failure().describe()}));
    }
    return {std::nullopt, std::move(file), console, screenFd, answer.encoding};
}

int reportOutcome(const RunOutcome& outcome) {
    if (const std::optional<std::string> message = runOutcomeMessage(outcome)) writeStandardError(*message);
    return outcome.kind == RunOutcome::Kind::complete ? ExitComplete : ExitFileFailed;
}

int reportOutOfMemory() {
    writeStandardError(outOfMemoryMessage());
    return ExitOutOfMemory;
}

int finishProgram(const RunEnd& end, bool previousKept) {
    if (end.endingSignal) writeStandardError(unfinishedRunMessage(*end.endingSignal, end.fileWhole));
    if (previousKept) writeStandardError(previousKeptMessage());
    return end.status;
}

}  // namespace zem
