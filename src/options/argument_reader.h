#pragma once
// The arguments of zemapp and zemview, read the one way, so that a spelling means the same to
// both. An option is matched by its whole spelling ("-h", "--help": no abbreviation, no short
// options run together); an option that takes a value has it as the next argument, whatever
// that holds, or, for a long one, after '=' ("--encoding cp437", "--encoding=cp437"). For a
// program that takes operands (zemview's files), an argument that does not start with '-', and
// "-" alone, is one, and "--" makes every argument after it one. Each program keeps its own
// table of options and its own words for what is wrong.

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace zem {

// One spelling of one of a program's options; an option may have several ("-h", "--help").
template <typename Option>
struct OptionSpelling {
    std::string_view spelling;
    Option option;
    bool takesValue = false;
};

// Whether the program takes arguments besides its options. One that takes none has no use for
// "--" either: there, both are arguments not understood.
enum class Operands : std::uint8_t { refused, taken };

template <typename Option>
struct GivenOption {
    Option option;
    std::string_view spelling;  // as it was matched, without a value joined to it
    std::string_view value;     // for an option that takes one; possibly empty ("--encoding=")

    friend bool operator==(const GivenOption&, const GivenOption&) = default;
};

// The first argument that cannot be read. Its bytes are as given: a program shows them in a
// message only once it has made them safe for the terminal.
struct ArgumentFault {
    enum class Kind : std::uint8_t {
        unknownOption,  // no option of the program is spelt so (an operand, where none is taken)
        missingValue,   // an option that takes a value came last
    };
    Kind kind = Kind::unknownOption;
    std::string_view argument;

    friend bool operator==(const ArgumentFault&, const ArgumentFault&) = default;
};

// The options and operands up to the first fault, each in the order given, as views of the
// arguments read. A program looks at its options before the fault, so that of two things wrong
// it names the one given first.
template <typename Option>
struct ReadArguments {
    std::vector<GivenOption<Option>> options;
    std::vector<std::string_view> operands;
    std::optional<ArgumentFault> fault;
};

// One argument by its spelling alone, before any program's table is looked at: the rules above
// that hold whatever options a program has.
struct ArgumentForm {
    enum class Kind : std::uint8_t { operand, endOfOptions, option };
    Kind kind = Kind::operand;
    std::string_view name;                        // an option's spelling, any joined value cut off
    std::optional<std::string_view> joinedValue;  // "cp437" in "--encoding=cp437"
};

ArgumentForm formOfArgument(std::string_view argument, bool optionsEnded);

template <typename Option>
ReadArguments<Option> readArguments(std::span<const std::string_view> arguments,
                                    std::span<const OptionSpelling<Option>> spellings, Operands operands) {
    ReadArguments<Option> read;
    const auto refuse = [&read](ArgumentFault::Kind kind, std::string_view argument) {
        read.fault = ArgumentFault{kind, argument};
        return std::move(read);
    };
    bool optionsEnded = false;
    for (auto at = arguments.begin(); at != arguments.end(); ++at) {
        const ArgumentForm form = formOfArgument(*at, optionsEnded);
        if (form.kind != ArgumentForm::Kind::option && operands == Operands::refused) {
            return refuse(ArgumentFault::Kind::unknownOption, *at);
        }
        if (form.kind == ArgumentForm::Kind::operand) {
            read.operands.push_back(*at);
            continue;
        }
        if (form.kind == ArgumentForm::Kind::endOfOptions) {
            optionsEnded = true;
            continue;
        }
        const auto known = std::ranges::find(spellings, form.name, &OptionSpelling<Option>::spelling);
        // "--help=x" is no spelling of --help: a value joined to an option that takes none is
        // refused with it rather than dropped.
        if (known == spellings.end() || (form.joinedValue && !known->takesValue)) {
            return refuse(ArgumentFault::Kind::unknownOption, *at);
        }
        std::string_view value;
        if (form.joinedValue) {
            value = *form.joinedValue;
        } else if (known->takesValue) {
            if (std::next(at) == arguments.end()) return refuse(ArgumentFault::Kind::missingValue, *at);
            value = *++at;
        }
        read.options.push_back({known->option, known->spelling, value});
    }
    return read;
}

}  // namespace zem
