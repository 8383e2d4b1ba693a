// What zemview takes in: a file's bytes up to a limit, from a regular file, a pipe or a device
// without end, and the reason when it takes nothing.

#include "viewer/file_input.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <ostream>
#include <string>
#include <string_view>

#include "support/case_names.h"
#include "viewer_fixtures.h"

namespace zem {
namespace {

using viewer_test::ScratchDirectory;
using viewer_test::writeBytes;

// Kept small so that the largest case, 40 * 1000 = 40000 bytes, still fits in a Linux pipe's usual
// 65536-byte buffer. Raising it much would make the write in the pipe cases block with nobody
// reading.
constexpr std::size_t Limit = 1000;

// The two sources take different ways in: a regular file is read by path through readInput, a pipe
// by descriptor through readAllBytes.
enum class Source { regularFile, pipe };

struct InputCase {
    std::string_view what;
    Source source;
    std::size_t size;
    bool taken;
};

void PrintTo(const InputCase& c, std::ostream* os) { *os << c.what; }

// Sizes of exactly the limit and one byte more, for both sources, pin the limit as inclusive: 1000
// bytes are taken and 1001 refused.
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
    // Steps by 7 modulo 251: place 35 holds 245 and place 36 holds 252 - 251 = 1. The pattern
    // repeats every 251 places, which no power-of-two chunk size is a multiple of, so a chunk put
    // in the wrong place does not match.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 % 251);
    return bytes;
}

class InputLimit : public ::testing::TestWithParam<InputCase> {};

TEST_P(InputLimit, TakesEveryByteUpToTheLimitAndNothingPastIt) {
    const InputCase& c = GetParam();
    const std::string bytes = countingBytes(c.size);
    // Both ways in end in this one variable, so the checks at the end are the same for a file and
    // a pipe.
    InputBytes input;
    if (c.source == Source::regularFile) {
        ScratchDirectory directory;
        writeBytes(directory / "file", bytes);
        const InputRead read = readInput((directory / "file").string(), Limit);
        // readInput gives a file with its time, or a refusal. Only the bytes matter here, so
        // either result is turned into what readAllBytes gives.
        if (const auto* file = std::get_if<InputFile>(&read)) {
            input = file->bytes;
        } else {
            input = std::get<InputRefused>(read);
        }
    } else {
        // All of it fits in the pipe's buffer, so it can be written before it is read.
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        // A short write would make the later comparison meaningless, so the count is checked as
        // well as success.
        ASSERT_EQ(::write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(ends[1]);
        // The write end is closed by now, so the reader meets the end of input after the last
        // byte. Left open, it would keep a reader waiting for more.
        input = readAllBytes(ends[0], Limit);
        ::close(ends[0]);
    }
    if (c.taken) {
        ASSERT_TRUE(std::holds_alternative<std::string>(input)) << std::get<InputRefused>(input).reason;
        EXPECT_EQ(std::get<std::string>(input), bytes);
    } else {
        ASSERT_TRUE(std::holds_alternative<InputRefused>(input));
        // Checks the kind of refusal, since too large and unreadable are different outcomes and a
        // read error must not pass for the limit.
        EXPECT_EQ(std::get<InputRefused>(input).why, InputRefused::Why::tooLarge);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, InputLimit, ::testing::ValuesIn(InputCases),
                         test_support::NamedAfter<&InputCase::what>{});

TEST(FileInput, StopsReadingADeviceWithoutEndPastTheLimit) {
    // /dev/zero has no end and its size tells nothing, so only counting the bytes as they come can
    // finish this read.
    const InputRead input = readInput("/dev/zero", Limit);
    ASSERT_TRUE(std::holds_alternative<InputRefused>(input));
    EXPECT_EQ(std::get<InputRefused>(input).why, InputRefused::Why::tooLarge);
}

TEST(FileInput, SaysWhyAFileCannotBeRead) {
    ScratchDirectory directory;
    // The expected reasons are the system's own texts for ENOENT and EISDIR, so they hold for the
    // C library's default language.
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

TEST(FileInput, GivesTheTimeOfTheFileReadAndNoneForStandardInput) {
    ScratchDirectory directory;
    const std::string path = (directory / "file").string();
    writeBytes(path, "bytes");
    constexpr std::time_t Written = 1772357400;
    // utimensat takes the access time first and the modification time second. They lie 100 s apart
    // so that a mix-up shows, and the 999,999,999 ns show that the fraction is dropped: rounding
    // would give Written + 1.
    const timespec times[2] = {{Written - 100, 0}, {Written, 999'999'999}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);

    const InputRead read = readInput(path, Limit);
    ASSERT_TRUE(std::holds_alternative<InputFile>(read));
    EXPECT_EQ(std::get<InputFile>(read).modified, ModifiedTime{Written})
        << "the modification time, not the access time";
    EXPECT_EQ(modificationTime(path), ModifiedTime{Written});

    // A missing file gives no time rather than an error, and so does "-", which stands for
    // standard input.
    EXPECT_EQ(modificationTime((directory / "missing").string()), std::nullopt);
    EXPECT_EQ(modificationTime("-"), std::nullopt);
    // Even a file on standard input has no time the reader gives: it has no name to tell it by.
    const int saved = ::dup(STDIN_FILENO);
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(file, 0);
    ::dup2(file, STDIN_FILENO);
    ::close(file);
    // Standard input is the file only for this call. It is put back before the checks, so a
    // failing ASSERT cannot leave the later tests with the wrong input.
    const InputRead input = readInput("-", Limit);
    ::dup2(saved, STDIN_FILENO);
    ::close(saved);
    ASSERT_TRUE(std::holds_alternative<InputFile>(input));
    EXPECT_EQ(std::get<InputFile>(input).bytes, "bytes");
    // The same file gave its time when read by path above, so the missing time comes from the name
    // "-" and not from the file.
    EXPECT_EQ(std::get<InputFile>(input).modified, std::nullopt);
}

}  // namespace
}  // namespace zem
