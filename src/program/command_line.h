#pragma once
// zemapp's command line. The run takes no arguments: the two options only answer a question
// about the program, and anything else is refused, both before anything is opened or drawn.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace zem {

enum class ProgramRequest { run, showHelp, showVersion };

struct UnknownArgument {
    std::string argument;
};

inline constexpr int ExitWrongArguments = 2;

inline constexpr std::string_view ProgramUsageLine = "usage: zemapp [--help | --version]\n";

inline constexpr std::string_view ProgramHelpText =
    "Fills in the membership application of the group ZEM, full screen in this terminal:\n"
    "an animated title, a form of 22 fields, five comment lines and a completion picture.\n"
    "Every key the form accepts is recorded in ZEM.APP in the current directory, which the\n"
    "run creates or empties; an application already there is kept as ZEM.APP~.\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "Exit status: 0 the application is complete, 1 ZEM.APP could not be written whole or\n"
    "the screen cannot be drawn on this terminal, 2 wrong arguments, 128 and the signal's\n"
    "number when a signal ended it. The manual: man zemapp.\n";

// "zemapp 1.0", the project's version.
std::string programVersionLine();

// The arguments after the program's name: what they ask for, or the first not understood.
// Every argument is looked at before any is acted on.
std::variant<ProgramRequest, UnknownArgument> readCommandLine(std::span<const std::string_view> arguments);

// "zemapp: unknown option '...'", with the argument's control bytes shown as '?' so that it
// cannot act on the terminal.
std::string unknownArgumentMessage(const UnknownArgument& unknown);

// Answers the arguments on standard output (help, version) or standard error (a wrong one).
// The exit status when the program ends there; nothing when the run is to start.
std::optional<int> answerCommandLine(int argc, char* argv[]);

}  // namespace zem
