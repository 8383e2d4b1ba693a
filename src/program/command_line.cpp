#include "program/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "program/shown_text.h"

namespace zem {
namespace {

struct NamedOption {
    std::string_view name;
    ProgramRequest request;
};

constexpr NamedOption Options[] = {
    {"--help", ProgramRequest::showHelp},
    {"--version", ProgramRequest::showVersion},
};

constexpr int ExitAnswered = 0;
constexpr int ExitOutputFailed = 1;

std::optional<ProgramRequest> requestNamed(std::string_view argument) {
    for (const NamedOption& option : Options) {
        if (option.name == argument) return option.request;
    }
    return std::nullopt;
}

void writeText(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }

// Help and version go out whole or the status says they did not.
int answerOnStandardOutput(std::string_view text) {
    writeText(stdout, text);
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return ExitAnswered;
    const int error = errno;
    std::fprintf(stderr, "zemapp: cannot write to standard output: %s\n", std::strerror(error));
    return ExitOutputFailed;
}

}  // namespace

std::string programVersionLine() { return std::string("zemapp ") + ZEM_PROGRAM_VERSION; }

std::variant<ProgramRequest, UnknownArgument> readCommandLine(std::span<const std::string_view> arguments) {
    ProgramRequest request = ProgramRequest::run;
    for (const std::string_view argument : arguments) {
        const std::optional<ProgramRequest> named = requestNamed(argument);
        if (!named) return UnknownArgument{std::string(argument)};
        // The first option asked for is the one answered.
        if (request == ProgramRequest::run) request = *named;
    }
    return request;
}

std::string unknownArgumentMessage(const UnknownArgument& unknown) {
    return "zemapp: unknown option '" + shownText(unknown.argument) + "'\n";
}

std::optional<int> answerCommandLine(int argc, char* argv[]) {
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const auto read = readCommandLine(arguments);
    if (const auto* unknown = std::get_if<UnknownArgument>(&read)) {
        writeText(stderr, unknownArgumentMessage(*unknown));
        writeText(stderr, ProgramUsageLine);
        return ExitWrongArguments;
    }
    switch (std::get<ProgramRequest>(read)) {
        case ProgramRequest::run:
            return std::nullopt;
        case ProgramRequest::showHelp:
            return answerOnStandardOutput(std::string(ProgramUsageLine) + std::string(ProgramHelpText));
        case ProgramRequest::showVersion:
            return answerOnStandardOutput(programVersionLine() + "\n");
    }
    return std::nullopt;
}

}  // namespace zem
