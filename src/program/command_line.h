#pragma once
// zemapp's command line. -h or --help and --version only answer a question about the program;
// --encoding says how the terminal encodes characters, for the run; anything else is refused.
// All of it is read (options/argument_reader.h, as zemview reads its own) before anything is
// opened or drawn; the words it answers with are in program/messages.h.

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

// The arguments after the program's name: what they ask for, or the first not understood.
// Every argument is looked at before any is acted on.
std::variant<CommandLine, UnknownArgument, UnknownEncoding> readCommandLine(
    std::span<const std::string_view> arguments);

struct CommandLineAnswer {
    std::optional<int> exitStatus;  // the program ends here, with this status
    std::optional<TextEncoding> encoding;
};

// Answers the arguments on standard output (help, version) or standard error (a wrong one);
// otherwise gives what they say for the run.
CommandLineAnswer answerCommandLine(int argc, char* argv[]);

}  // namespace zem
