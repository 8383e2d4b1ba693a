#include "options/argument_reader.h"

namespace zem {
namespace {

constexpr std::string_view EndOfOptions = "--";
constexpr std::string_view LongOptionStart = "--";
// By custom a lone "-" names standard input, a file like any other.
constexpr std::string_view StandardInputOperand = "-";

}  // namespace

ArgumentForm formOfArgument(std::string_view argument, bool optionsEnded) {
    if (optionsEnded || !argument.starts_with('-') || argument == StandardInputOperand) {
        return {ArgumentForm::Kind::operand, {}, std::nullopt};
    }
    if (argument == EndOfOptions) return {ArgumentForm::Kind::endOfOptions, {}, std::nullopt};
    // Only a long option is joined to its value: a short one's letter is all of its name.
    const std::size_t equals = argument.find('=');
    if (!argument.starts_with(LongOptionStart) || equals == std::string_view::npos) {
        return {ArgumentForm::Kind::option, argument, std::nullopt};
    }
    return {ArgumentForm::Kind::option, argument.substr(0, equals), argument.substr(equals + 1)};
}

}  // namespace zem
