#include "program/messages.h"

#include <csignal>
#include <cstring>

#include "program/shown_text.h"

#ifndef ZEM_PROGRAM_VERSION
#error "the build names the version in ZEM_PROGRAM_VERSION"
#endif

namespace zem {
namespace {

constexpr std::string_view HowToRunInstead =
    "zemapp: to run without a screen, give the keys on a pipe: printf 'x\\r' | zemapp > /dev/null\n";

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

std::string systemWords(int error) { return std::strerror(error); }

}  // namespace

std::string programVersionLine() { return std::string("zemapp ") + ZEM_PROGRAM_VERSION; }

std::string unknownArgumentMessage(std::string_view argument) {
    return "zemapp: unknown option '" + shownText(argument) + "'\n";
}

std::string unknownEncodingMessage(std::string_view name) {
    if (name.empty()) return "zemapp: --encoding takes utf-8 or cp437\n";
    return "zemapp: --encoding takes utf-8 or cp437, not '" + shownText(name) + "'\n";
}

std::string standardOutputFailedMessage(int error) {
    return "zemapp: cannot write to standard output: " + systemWords(error) + "\n";
}

std::string nullDeviceFailedMessage(int error) { return "zemapp: cannot open /dev/null: " + systemWords(error) + "\n"; }

std::string terminalRefusalMessage(TerminalRefusal refusal, std::string_view term) {
    switch (refusal) {
        case TerminalRefusal::kindUnknown:
            return "zemapp: cannot draw on this terminal: TERM is not set\n" + std::string(HowToRunInstead);
        case TerminalRefusal::cannotMoveTheCursor:
            return "zemapp: cannot draw on the terminal '" + shownText(term) + "', which cannot move its cursor\n" +
                   std::string(HowToRunInstead);
    }
    return {};
}

std::string controllingTerminalFailedMessage(int error) {
    return "zemapp: cannot open the terminal /dev/tty: " + systemWords(error) + "\n";
}

std::string unreadableInputMessage() {
    return "zemapp: cannot read the keys: standard input is open for writing only\n";
}

std::string signalWatchFailedMessage(int error) {
    return "zemapp: cannot watch for signals: " + systemWords(error) + "\n";
}

std::string fileRefusalMessage(const FileFailure& failure) {
    const std::string head = "zemapp: cannot write " + std::string(ApplicationFileName) + ": ";
    std::string said;
    switch (failure.stage) {
        case FileFailure::Stage::inUse:
            said = head + "another run holds it (the file is locked)";
            break;
        case FileFailure::Stage::keepingPrevious:
            said = head + "the previous application cannot be kept: " + systemWords(failure.error);
            break;
        case FileFailure::Stage::emptying:
            said = head + systemWords(failure.error) + "; it still holds the previous application";
            break;
        case FileFailure::Stage::opening:
        case FileFailure::Stage::writing:
            said = head + systemWords(failure.error);
            break;
    }
    if (!failure.alsoKeptAs.empty()) said += "; a copy of it is also kept as " + shownText(failure.alsoKeptAs);
    return said + "\n";
}

std::string endedBeforeTheRunMessage(int signal) {
    return "zemapp: ended by " + signalName(signal) + " before the run began; " + std::string(ApplicationFileName) +
           " is as it was\n";
}

std::optional<std::string> runOutcomeMessage(const RunOutcome& outcome) {
    switch (outcome.kind) {
        case RunOutcome::Kind::complete:
            return std::nullopt;
        case RunOutcome::Kind::fileNotCreated:
            return "zemapp: cannot write " + std::string(ApplicationFileName) + ": " + outcome.reason + "\n";
        case RunOutcome::Kind::fileIncomplete:
            return "zemapp: " + std::string(ApplicationFileName) + " is incomplete: " + outcome.reason + "\n";
    }
    return std::nullopt;
}

std::string outOfMemoryMessage() {
    return "zemapp: out of memory; what was typed so far is in " + std::string(ApplicationFileName) + "\n";
}

std::string unfinishedRunMessage(int signal, bool fileWhole) {
    return "zemapp: ended early by " + signalName(signal) +
           (fileWhole ? "; " + std::string(ApplicationFileName) + " holds the answers typed so far\n" : "\n");
}

std::string previousKeptMessage(std::string_view name) {
    return "zemapp: the previous application is kept as " + shownText(name) + "\n";
}

std::string whereTheApplicationIsMessage(std::string_view viewerCommand) {
    const std::string file(ApplicationFileName);
    return "zemapp: the application is in " + file + "; read it with " + shownText(viewerCommand) + " " + file + "\n";
}

}  // namespace zem
