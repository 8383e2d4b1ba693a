#pragma once
// Every word zemapp says outside its screen, in one place: the usage line, the help and the
// version for standard output, and each message for standard error, where it goes through
// writeStandardError (program/standard_error.h) and nothing else. Text from outside (an
// argument, TERM) is shown with its control bytes as '?', so that it cannot act on the terminal
// the message goes to.

#include <optional>
#include <string>
#include <string_view>

#include "generator/generate_application.h"
#include "program/terminal_kind.h"

namespace zem {

inline constexpr std::string_view ProgramUsageLine = "usage: zemapp [--encoding utf-8|cp437] [--help | --version]\n";

inline constexpr std::string_view ProgramHelpText =
    "Fills in the membership application of the group ZEM, full screen in this terminal:\n"
    "an animated title, a form of 22 fields, five comment lines and a completion picture.\n"
    "Every key the form accepts is recorded in ZEM.APP in the current directory, which the\n"
    "run creates or empties; an application already there is kept as ZEM.APP~.\n"
    "  --encoding utf-8|cp437  how the terminal encodes characters; without it the terminal\n"
    "                          is asked, and the locale decides where it does not answer\n"
    "  -h, --help              show this text\n"
    "  --version               show the version\n"
    "Exit status: 0 the application is complete, 1 ZEM.APP could not be written whole or\n"
    "the screen cannot be drawn on this terminal, 2 wrong arguments, 128 and the signal's\n"
    "number when a signal ended it. The manual: man zemapp.\n";

// "zemapp 1.0", the project's version.
std::string programVersionLine();

// The command line: "zemapp: unknown option '...'"; "zemapp: --encoding takes utf-8 or cp437,
// not '...'", the "not" left out where no name was given. The usage line follows either.
std::string unknownArgumentMessage(std::string_view argument);
std::string unknownEncodingMessage(std::string_view name);
// Help or version that could not be written; `error` is the errno.
std::string standardOutputFailedMessage(int error);

// The start, before any console exists.
std::string nullDeviceFailedMessage(int error);
std::string terminalRefusalMessage(TerminalRefusal refusal, std::string_view term);
std::string controllingTerminalFailedMessage(int error);

// The end. What went wrong with ZEM.APP, none for a complete run.
std::optional<std::string> runOutcomeMessage(const RunOutcome& outcome);
std::string outOfMemoryMessage();
// "zemapp: ended early by SIGINT; ZEM.APP holds the answers typed so far", the second half
// only where the file is whole (a failed write has been reported already).
std::string unfinishedRunMessage(int signal, bool fileWhole);
std::string previousKeptMessage();

}  // namespace zem
