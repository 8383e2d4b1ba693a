#pragma once
// zemapp's command line. -h or --help and --version only answer a question about the program;
// --encoding says how the terminal encodes characters, for the run; --spool serves the run to
// an applicant on a server, with its limits and the sysop's record; anything else is refused.
// All of it is read (options/argument_reader.h, as zemview reads its own) before anything is
// opened or drawn; the words it answers with are in program/messages.h.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "text/text_encoding.h"

namespace zem {

enum class ProgramRequest { run, showHelp, showVersion };

// Where the one line a served session leaves for the sysop goes.
enum class RecordDestination : std::uint8_t { syslog, standardError };

// A run served to an applicant: its file is a new one in the spool directory, and the session
// has bounds. A limit of 0 is none.
struct SpoolSettings {
    static constexpr std::uint64_t DefaultSizeLimit = 65536;
    static constexpr std::chrono::seconds DefaultIdleLimit{600};
    static constexpr std::chrono::seconds DefaultSessionLimit{3600};

    std::string directory;
    std::uint64_t sizeLimit = DefaultSizeLimit;  // bytes of the application
    std::chrono::seconds idleLimit = DefaultIdleLimit;
    std::chrono::seconds sessionLimit = DefaultSessionLimit;
    RecordDestination record = RecordDestination::syslog;
};

struct CommandLine {
    ProgramRequest request = ProgramRequest::run;
    // How the terminal encodes characters, where the command line says; otherwise the terminal
    // is asked.
    std::optional<TextEncoding> encoding;
    // Served; none for a run of the user's own.
    std::optional<SpoolSettings> spool;
};

struct UnknownArgument {
    std::string argument;
};

// --encoding with a name it does not know, or with none.
struct UnknownEncoding {
    std::string name;
};

// An option whose value is not one it takes (a limit that is no whole number, a record place
// it does not know, an empty directory), or none at all.
struct WrongValue {
    std::string option;
    std::string value;
};

// An option of a served run given without --spool.
struct OnlyWithSpool {
    std::string option;
};

inline constexpr int ExitWrongArguments = 2;

// The arguments after the program's name: what they ask for, or the first not understood.
// Every argument is looked at before any is acted on.
using ReadCommandLine = std::variant<CommandLine, UnknownArgument, UnknownEncoding, WrongValue, OnlyWithSpool>;
ReadCommandLine readCommandLine(std::span<const std::string_view> arguments);

struct CommandLineAnswer {
    std::optional<int> exitStatus;  // the program ends here, with this status
    std::optional<TextEncoding> encoding;
    std::optional<SpoolSettings> spool{};
};

// Answers the arguments on standard output (help, version) or standard error (a wrong one);
// otherwise gives what they say for the run.
CommandLineAnswer answerCommandLine(int argc, char* argv[]);

}  // namespace zem
