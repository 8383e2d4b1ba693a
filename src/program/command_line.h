#pragma once
// zemapp's command line. --help and --version only answer a question about the program;
// --encoding says how the terminal encodes characters, for the run; anything else is refused.
// All of it is read before anything is opened or drawn.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "text/text_encoding.h"

namespace zem {

enum class ProgramRequest { run, showHelp, showVersion };

struct CommandLine {
    ProgramRequest request = ProgramRequest::run;
    // How the terminal encodes characters, where the command line says; otherwise the terminal
    // is asked.
    std::optional<TextEncoding> encoding;
};

struct UnknownArgument {
    std::string argument;
};

// --encoding with a name it does not know, or with none.
struct UnknownEncoding {
    std::string name;
};

inline constexpr int ExitWrongArguments = 2;

inline constexpr std::string_view ProgramUsageLine = "usage: zemapp [--encoding utf-8|cp437] [--help | --version]\n";

inline constexpr std::string_view ProgramHelpText =
    "Fills in the membership application of the group ZEM, full screen in this terminal:\n"
    "an animated title, a form of 22 fields, five comment lines and a completion picture.\n"
    "Every key the form accepts is recorded in ZEM.APP in the current directory, which the\n"
    "run creates or empties; an application already there is kept as ZEM.APP~.\n"
    "  --encoding utf-8|cp437  how the terminal encodes characters; without it the terminal\n"
    "                          is asked, and the locale decides where it does not answer\n"
    "  --help                  show this text\n"
    "  --version               show the version\n"
    "Exit status: 0 the application is complete, 1 ZEM.APP could not be written whole or\n"
    "the screen cannot be drawn on this terminal, 2 wrong arguments, 128 and the signal's\n"
    "number when a signal ended it. The manual: man zemapp.\n";

// "zemapp 1.0", the project's version.
std::string programVersionLine();

// The arguments after the program's name: what they ask for, or the first not understood.
// Every argument is looked at before any is acted on.
std::variant<CommandLine, UnknownArgument, UnknownEncoding> readCommandLine(
    std::span<const std::string_view> arguments);

// "zemapp: unknown option '...'", with the argument's control bytes shown as '?' so that it
// cannot act on the terminal.
std::string unknownArgumentMessage(const UnknownArgument& unknown);
// "zemapp: --encoding takes utf-8 or cp437, not '...'", shown the same way ("..." left out
// where no name was given).
std::string unknownEncodingMessage(const UnknownEncoding& unknown);

struct CommandLineAnswer {
    std::optional<int> exitStatus;  // the program ends here, with this status
    std::optional<TextEncoding> encoding;
};

// Answers the arguments on standard output (help, version) or standard error (a wrong one);
// otherwise gives what they say for the run.
CommandLineAnswer answerCommandLine(int argc, char* argv[]);

}  // namespace zem
