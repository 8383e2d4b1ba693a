#include "viewer/command_line.h"

#include <algorithm>

#include "options/argument_reader.h"
#include "viewer/visible_text.h"

#ifndef ZEMVIEW_VERSION
#error "the build names the version in ZEMVIEW_VERSION"
#endif

namespace zem {
namespace {

enum class ViewerOption { help, version, asTyped, json, csv, csvExact };

constexpr OptionSpelling<ViewerOption> ViewerOptionSpellings[] = {
    {"-h", ViewerOption::help},
    {"--help", ViewerOption::help},
    {"--version", ViewerOption::version},
    {"--as-typed", ViewerOption::asTyped},
    {"--json", ViewerOption::json},
    {"--csv", ViewerOption::csv},
    {"--csv-exact", ViewerOption::csvExact},
};

// So an argument the reader cannot take is always an option not known.
static_assert(std::ranges::none_of(ViewerOptionSpellings, &OptionSpelling<ViewerOption>::takesValue));

std::optional<OutputFormat> formatOf(ViewerOption option) {
    switch (option) {
        case ViewerOption::help:
        case ViewerOption::version:
            return std::nullopt;
        case ViewerOption::asTyped:
            return OutputFormat::asTyped;
        case ViewerOption::json:
            return OutputFormat::json;
        case ViewerOption::csv:
            return OutputFormat::csv;
        case ViewerOption::csvExact:
            return OutputFormat::csvExact;
    }
    return std::nullopt;
}

}  // namespace

std::string versionLine() { return std::string("zemview ") + ZEMVIEW_VERSION + "\n"; }

std::variant<ViewerOptions, UsageError> parseCommandLine(std::span<const std::string_view> arguments) {
    const ReadArguments<ViewerOption> read =
        readArguments<ViewerOption>(arguments, ViewerOptionSpellings, Operands::taken);
    ViewerOptions options;
    std::string_view chosenFormat;
    for (const GivenOption<ViewerOption>& given : read.options) {
        if (const std::optional<OutputFormat> format = formatOf(given.option)) {
            if (!chosenFormat.empty() && chosenFormat != given.spelling) {
                return UsageError{std::string(chosenFormat) + " and " + std::string(given.spelling) +
                                  " cannot be used together"};
            }
            chosenFormat = given.spelling;
            options.format = *format;
        } else if (options.request == ViewerRequest::view) {
            // The first request counts.
            options.request = given.option == ViewerOption::help ? ViewerRequest::help : ViewerRequest::version;
        }
    }
    if (read.fault) {
        // The argument may hold anything, control bytes too; it is shown like a file name.
        return UsageError{"unknown option '" + visibleFileName(read.fault->argument, TokenMarking::plain) + "'"};
    }
    options.files.assign(read.operands.begin(), read.operands.end());
    if (options.request == ViewerRequest::view && options.files.empty()) return UsageError{"no file given"};
    return options;
}

}  // namespace zem
