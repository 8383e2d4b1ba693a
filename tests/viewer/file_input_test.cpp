// What zemview takes in: a file's bytes up to a limit, from a regular file, a pipe or a device
// without end, and the reason when it takes nothing.

#include "viewer/file_input.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <string_view>

#include "support/case_names.h"
#include "viewer_fixtures.h"

namespace zem {
namespace {

using viewer_test::ScratchDirectory;
using viewer_test::writeBytes;

constexpr std::size_t Limit = 1000;

enum class Source { regularFile, pipe };

struct InputCase {
    std::string_view what;
    Source source;
    std::size_t size;
    bool taken;
};

void PrintTo(const InputCase& c, std::ostream* os) { *os << c.what; }

const InputCase InputCases[] = {
    {"an empty file", Source::regularFile, 0, true},
    {"a file of the limit", Source::regularFile, Limit, true},
    {"a file one byte over", Source::regularFile, Limit + 1, false},
    {"a pipe of the limit", Source::pipe, Limit, true},
    {"a pipe one byte over", Source::pipe, Limit + 1, false},
    {"a pipe far over", Source::pipe, 40 * Limit, false},
};

// Bytes that differ from one place to the next, so that a lost or doubled chunk shows.
std::string countingBytes(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 % 251);
    return bytes;
}

class InputLimit : public ::testing::TestWithParam<InputCase> {};

TEST_P(InputLimit, TakesEveryByteUpToTheLimitAndNothingPastIt) {
    const InputCase& c = GetParam();
    const std::string bytes = countingBytes(c.size);
    InputBytes input;
    if (c.source == Source::regularFile) {
        ScratchDirectory directory;
        writeBytes(directory / "file", bytes);
        const InputRead read = readInput((directory / "file").string(), Limit);
        if (const auto* file = std::get_if<InputFile>(&read)) {
            input = file->bytes;
        } else {
            input = std::get<InputRefused>(read);
        }
    } else {
        // All of it fits in the pipe's buffer, so it can be written before it is read.
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        ASSERT_EQ(::write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(ends[1]);
        input = readAllBytes(ends[0], Limit);
        ::close(ends[0]);
    }
    if (c.taken) {
        ASSERT_TRUE(std::holds_alternative<std::string>(input)) << std::get<InputRefused>(input).reason;
        EXPECT_EQ(std::get<std::string>(input), bytes);
    } else {
        ASSERT_TRUE(std::holds_alternative<InputRefused>(input));
        EXPECT_EQ(std::get<InputRefused>(input).why, InputRefused::Why::tooLarge);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, InputLimit, ::testing::ValuesIn(InputCases),
                         test_support::NamedAfter<&InputCase::what>{});

TEST(FileInput, StopsReadingADeviceWithoutEndPastTheLimit) {
    const InputRead input = readInput("/dev/zero", Limit);
    ASSERT_TRUE(std::holds_alternative<InputRefused>(input));
    EXPECT_EQ(std::get<InputRefused>(input).why, InputRefused::Why::tooLarge);
}

TEST(FileInput, SaysWhyAFileCannotBeRead) {
    ScratchDirectory directory;
    const struct {
        std::string path;
        std::string_view reason;
    } cases[] = {
        {(directory / "missing").string(), "No such file or directory"},
        {directory.path().string(), "Is a directory"},
    };
    for (const auto& c : cases) {
        const InputRead input = readInput(c.path, Limit);
        ASSERT_TRUE(std::holds_alternative<InputRefused>(input)) << c.path;
        EXPECT_EQ(std::get<InputRefused>(input).why, InputRefused::Why::unreadable) << c.path;
        EXPECT_EQ(std::get<InputRefused>(input).reason, c.reason) << c.path;
    }
}

}  // namespace
}  // namespace zem
