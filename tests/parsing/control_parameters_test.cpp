// The one reader of control-sequence parameters that standard output and the terminal input
// share: defaults for omitted parameters, the ceiling on a value, and the limit on their count.

#include "parsing/control_parameters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zem::parsing {
namespace {

constexpr int Omitted = OmittedParameter;
using SmallReader = ParameterReader<4, 9999>;

SmallReader read(const std::string& bytes) {
    SmallReader reader;
    reader.clear();
    for (const char c : bytes) {
        if (c == ';') {
            reader.separator();
        } else {
            reader.digit(static_cast<std::uint8_t>(c));
        }
    }
    return reader;
}

struct ReadCase {
    std::string bytes;
    std::vector<int> values;
    bool overflowed;
};

const ReadCase ReadCases[] = {
    {"", {Omitted}, false},
    {"0", {0}, false},  // zero is given, not omitted
    {"12", {12}, false},
    {";", {Omitted, Omitted}, false},
    {"1;;3", {1, Omitted, 3}, false},
    {"007", {7}, false},
    {"10000", {9999}, false},
    {"123456789012345678901234567890", {9999}, false},  // stops at the ceiling, never overflows
    {"1;2;3;4", {1, 2, 3, 4}, false},
    {"1;2;3;4;5", {1, 2, 3, 4}, true},
    {"1;2;3;4;;;", {1, 2, 3, 4}, true},
    {"1;2;3;4;56", {1, 2, 3, 4}, true},  // digits past the limit do not reach the last kept one
};

TEST(ParameterReader, ReadsDigitsAndSeparatorsWithinItsLimits) {
    for (const ReadCase& c : ReadCases) {
        const SmallReader reader = read(c.bytes);
        const std::span<const int> values = reader.values();
        EXPECT_EQ(std::vector<int>(values.begin(), values.end()), c.values) << c.bytes;
        EXPECT_EQ(reader.overflowed(), c.overflowed) << c.bytes;
    }
}

TEST(ParameterReader, NothingReadUntilADigitOrSeparatorComes) {
    EXPECT_TRUE(read("").nothingRead());
    EXPECT_FALSE(read("0").nothingRead());
    EXPECT_FALSE(read(";").nothingRead());
}

TEST(ParameterReader, ClearStartsAFreshSequence) {
    SmallReader reader = read("1;2;3;4;5");
    reader.clear();
    EXPECT_TRUE(reader.nothingRead());
    EXPECT_FALSE(reader.overflowed());
    reader.digit('8');
    EXPECT_EQ(reader.valueOr(0, 1), 8);
    EXPECT_EQ(reader.values().size(), 1u);
}

TEST(ParameterReader, AnOmittedOrMissingParameterTakesTheFallback) {
    const SmallReader reader = read("0;;7");
    EXPECT_EQ(reader.valueOr(0, 1), 0);
    EXPECT_EQ(reader.valueOr(1, 1), 1);
    EXPECT_EQ(reader.valueOr(2, 1), 7);
    EXPECT_EQ(reader.valueOr(3, 1), 1);
}

}  // namespace
}  // namespace zem::parsing
