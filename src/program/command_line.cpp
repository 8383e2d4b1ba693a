#include "program/command_line.h"

#include <cerrno>
#include <cstdio>
#include <vector>

#include "options/argument_reader.h"
#include "program/messages.h"
#include "program/standard_error.h"

namespace zem {
namespace {

enum class ProgramOption { help, version, encoding };

constexpr OptionSpelling<ProgramOption> ProgramOptions[] = {
    {"-h", ProgramOption::help},
    {"--help", ProgramOption::help},
    {"--version", ProgramOption::version},
    {"--encoding", ProgramOption::encoding, true},
};

struct NamedEncoding {
    std::string_view name;
    TextEncoding encoding;
};

constexpr NamedEncoding Encodings[] = {
    {"utf-8", TextEncoding::utf8},
    {"cp437", TextEncoding::codePage437},
};

constexpr int ExitAnswered = 0;
constexpr int ExitOutputFailed = 1;

std::optional<TextEncoding> encodingNamed(std::string_view name) {
    for (const NamedEncoding& encoding : Encodings) {
        if (encoding.name == name) return encoding.encoding;
    }
    return std::nullopt;
}

// Help and version go out whole or the status says they did not.
int answerOnStandardOutput(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return ExitAnswered;
    writeStandardError(standardOutputFailedMessage(errno));
    return ExitOutputFailed;
}

}  // namespace

std::variant<CommandLine, UnknownArgument, UnknownEncoding> readCommandLine(
    std::span<const std::string_view> arguments) {
    const ReadArguments<ProgramOption> read =
        readArguments<ProgramOption>(arguments, ProgramOptions, Operands::refused);
    CommandLine line;
    for (const GivenOption<ProgramOption>& given : read.options) {
        switch (given.option) {
            case ProgramOption::help:
            case ProgramOption::version:
                // The first option asked for is the one answered.
                if (line.request == ProgramRequest::run) {
                    line.request =
                        given.option == ProgramOption::help ? ProgramRequest::showHelp : ProgramRequest::showVersion;
                }
                break;
            case ProgramOption::encoding:
                // The last one said counts.
                line.encoding = encodingNamed(given.value);
                if (!line.encoding) return UnknownEncoding{std::string(given.value)};
                break;
        }
    }
    if (read.fault) {
        // --encoding is the one option that takes a value.
        if (read.fault->kind == ArgumentFault::Kind::missingValue) return UnknownEncoding{""};
        return UnknownArgument{std::string(read.fault->argument)};
    }
    return line;
}

CommandLineAnswer answerCommandLine(int argc, char* argv[]) {
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const auto read = readCommandLine(arguments);
    if (const auto* unknown = std::get_if<UnknownArgument>(&read)) {
        writeStandardError(unknownArgumentMessage(unknown->argument) + std::string(ProgramUsageLine));
        return {ExitWrongArguments, std::nullopt};
    }
    if (const auto* unknown = std::get_if<UnknownEncoding>(&read)) {
        writeStandardError(unknownEncodingMessage(unknown->name) + std::string(ProgramUsageLine));
        return {ExitWrongArguments, std::nullopt};
    }
    const CommandLine& line = std::get<CommandLine>(read);
    switch (line.request) {
        case ProgramRequest::run:
            return {std::nullopt, line.encoding};
        case ProgramRequest::showHelp:
            return {answerOnStandardOutput(std::string(ProgramUsageLine) + std::string(ProgramHelpText)), std::nullopt};
        case ProgramRequest::showVersion:
            return {answerOnStandardOutput(programVersionLine() + "\n"), std::nullopt};
    }
    return {std::nullopt, line.encoding};
}

}  // namespace zem
