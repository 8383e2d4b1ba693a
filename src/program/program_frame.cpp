#include "program/program_frame.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "appfile/previous_application.h"
#include "generator/generate_application.h"
#include "host/standard_error.h"
#include "program/command_line.h"
#include "program/start_conditions.h"
#include "program/terminal_kind.h"
#include "terminal/input/terminfo_keys.h"

namespace zem {
namespace {

constexpr int ExitStartFailed = 1;

struct SignalName {
    int signal;
    std::string_view name;
};

// The signals that end a run, by the names a user sends them with.
constexpr SignalName EndingSignalNames[] = {
    {SIGTERM, "SIGTERM"},
    {SIGHUP, "SIGHUP"},
    {SIGINT, "SIGINT"},
    {SIGQUIT, "SIGQUIT"},
};

std::string signalName(int signal) {
    for (const SignalName& known : EndingSignalNames) {
        if (known.signal == signal) return std::string(known.name);
    }
    return "signal " + std::to_string(signal);
}

ProgramStart endingWith(int status) {
    ProgramStart start;
    start.exitStatus = status;
    return start;
}

void writeError(const std::string& text) { writeStandardError(text); }

}  // namespace

ProgramStart startProgram(int argc, char* argv[]) {
    const CommandLineAnswer answer = answerCommandLine(argc, argv);
    if (answer.exitStatus) return endingWith(*answer.exitStatus);
    if (const int error = fillClosedStandardDescriptors(); error != 0) {
        std::fprintf(stderr, "zemapp: cannot open /dev/null: %s\n", std::strerror(error));
        return endingWith(ExitStartFailed);
    }
    takeWriteFailuresAsResults();
    const ConsoleChoice console = chooseConsole();
    int screenFd = -1;
    if (console.screen != ConsoleChoice::Screen::none) {
        const std::optional<bool> placesTheCursor = terminfoPlacesTheCursor(TerminfoPlaces::fromProcess());
        if (const std::optional<std::string> refusal = refusalOfTerminal(std::getenv("TERM"), placesTheCursor)) {
            writeError(*refusal);
            return endingWith(ExitStartFailed);
        }
        screenFd = openScreen(console);
        if (screenFd < 0) {
            std::fprintf(stderr, "zemapp: cannot open the terminal /dev/tty: %s\n", std::strerror(errno));
            return endingWith(ExitStartFailed);
        }
    }
    PreparedApplicationFile file = prepareApplicationFile();
    if (!file.isReady()) {
        return endingWith(reportOutcome({RunOutcome::Kind::fileNotCreated, file.failure().describe()}));
    }
    return {std::nullopt, std::move(file), console, screenFd, answer.encoding};
}

std::string unfinishedRunMessage(int signal, bool fileWhole) {
    return "zemapp: ended early by " + signalName(signal) +
           (fileWhole ? "; ZEM.APP holds the answers typed so far\n" : "\n");
}

int finishProgram(const RunEnd& end, bool previousKept) {
    if (end.endingSignal) writeError(unfinishedRunMessage(*end.endingSignal, end.fileWhole));
    if (previousKept) {
        writeError("zemapp: the previous application is kept as " + std::string(PreviousApplicationFileName) + "\n");
    }
    return end.status;
}

}  // namespace zem
