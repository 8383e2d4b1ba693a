// The built program where runs, names and limits meet: a second run while one is under way, a
// signal while a large previous application is being kept, a standard input that cannot be
// read, too few descriptors. Each either runs with every earlier application kept, or is
// refused with the directory exactly as it was.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/case_names.h"
#include "support/headless_run.h"
#include "support/program_run.h"
#include "support/temp_directory.h"

namespace zem {
namespace {

namespace fs = std::filesystem;
using test_support::readWholeFile;
using test_support::runProgram;
using test_support::TempDirectory;
using test_support::writeWholeFile;

constexpr const char* Earlier = "an earlier application";

std::map<std::string, std::string> listingOf(const TempDirectory& directory) {
    std::map<std::string, std::string> listing;
    for (const auto& entry : fs::directory_iterator(directory.path())) {
        listing[entry.path().filename().string()] = readWholeFile(entry.path());
    }
    return listing;
}

class PreviousApplications : public test_support::BuiltProgramTest {
protected:
    TempDirectory directory;
};

TEST_F(PreviousApplications, ASecondRunWhileOneIsUnderWayIsRefusedAndTouchesNothing) {
    writeWholeFile(directory / "ZEM.APP", Earlier);
    auto first = std::async(std::launch::async, [&] {
        return runProgram({.program = program, .directory = directory.path(), .input = "first\r"});
    });
    // The first run has its file once it has kept the earlier one.
    const auto givingUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(directory / "ZEM.APP.~1~") && std::chrono::steady_clock::now() < givingUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(fs::exists(directory / "ZEM.APP.~1~"));
    const auto second = runProgram({.program = program, .directory = directory.path(), .input = "second\r"});
    EXPECT_EQ(second.exitStatus, 1);
    EXPECT_EQ(second.errors, "zemapp: cannot write ZEM.APP: another run holds it (the file is locked)\n");
    EXPECT_EQ(second.output, "") << "nothing drawn";

    const auto firstResult = first.get();
    EXPECT_EQ(firstResult.exitStatus, 0);
    EXPECT_EQ(firstResult.errors, "zemapp: the previous application is kept as ZEM.APP.~1~\n");
    test_support::HeadlessRun alone("first\r");
    alone.performAll();
    EXPECT_EQ(listingOf(directory),
              (std::map<std::string, std::string>{{"ZEM.APP", alone.file()}, {"ZEM.APP.~1~", Earlier}}))
        << "the first run's application as it would be alone, the earlier one kept once";
}

// A previous application large enough that keeping it takes a while: bytes that tell every
// position apart, so that a copy cut or shifted anywhere shows.
constexpr std::size_t LargeSize = 400u * 1024 * 1024;
constexpr std::size_t BlockSize = 1024 * 1024;

std::string largeBlock(std::size_t index) {
    std::string block(BlockSize, '\0');
    for (std::size_t i = 0; i < BlockSize; i += 8) {
        const std::uint64_t value = index * BlockSize + i;
        block.replace(i, 8, reinterpret_cast<const char*>(&value), 8);
    }
    return block;
}

void writeLarge(const fs::path& path) {
    std::ofstream out(path, std::ios::binary);
    for (std::size_t block = 0; block < LargeSize / BlockSize; ++block) out << largeBlock(block);
}

bool holdsLarge(const fs::path& path) {
    std::error_code error;
    if (fs::file_size(path, error) != LargeSize) return false;
    std::ifstream in(path, std::ios::binary);
    std::string got(BlockSize, '\0');
    for (std::size_t block = 0; block < LargeSize / BlockSize; ++block) {
        in.read(got.data(), static_cast<std::streamsize>(got.size()));
        if (!in || got != largeBlock(block)) return false;
    }
    return true;
}

TEST_F(PreviousApplications, ASignalWhileALargeOneIsKeptLeavesTheOldStateOrTheNewAndNoLitter) {
    writeLarge(directory / "ZEM.APP");
    const auto result =
        runProgram({.program = program,
                    .directory = directory.path(),
                    .input = "x\r",
                    .signal = test_support::ProgramSignal{SIGTERM, "", std::chrono::milliseconds(300)}});
    ASSERT_TRUE(result.signalSent);
    EXPECT_EQ(result.exitStatus, 128 + SIGTERM);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory.path())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    if (names == std::vector<std::string>{"ZEM.APP"}) {
        // Stopped while keeping it: as it was.
        EXPECT_TRUE(holdsLarge(directory / "ZEM.APP"));
        EXPECT_EQ(result.errors, "zemapp: ended by SIGTERM before the run began; ZEM.APP is as it was\n");
    } else {
        // Or kept whole, and the run begun and ended.
        EXPECT_EQ(names, (std::vector<std::string>{"ZEM.APP", "ZEM.APP.~1~"}));
        EXPECT_TRUE(holdsLarge(directory / "ZEM.APP.~1~"));
        EXPECT_LT(fs::file_size(directory / "ZEM.APP"), 4096u);
    }
}

// Standard input as nohup leaves a terminal's: open, for writing only.
TEST_F(PreviousApplications, AStandardInputThatCannotBeReadIsRefusedBeforeAnythingIsTouched) {
    writeWholeFile(directory / "ZEM.APP", Earlier);
    const auto writeOnlyInput = [] {
        const int fd = ::open("/dev/null", O_WRONLY);
        if (fd < 0 || ::dup2(fd, STDIN_FILENO) < 0) ::_exit(125);
        ::close(fd);
    };
    const auto result = runProgram({.program = program, .directory = directory.path(), .inChild = writeOnlyInput});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.errors, "zemapp: cannot read the keys: standard input is open for writing only\n");
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(listingOf(directory), (std::map<std::string, std::string>{{"ZEM.APP", Earlier}}));
}

// `ulimit -n`: whatever descriptor is the first one missing, it is said in words and nothing
// has changed. Below the limit are the three standard descriptors, then in order of need the
// signal pipe's two, the directory and ZEM.APP, and the previous application's two for its copy.
struct DescriptorLimit {
    const char* what;
    rlim_t limit;
    std::string errors;
};

class DescriptorShortage : public PreviousApplications, public ::testing::WithParamInterface<DescriptorLimit> {};

// The sanitizers' runtime opens descriptors of its own (a pipe to probe memory it reports on), so
// under a limit this tight it reports faults that are its own.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool UnderSanitizers = true;
#else
constexpr bool UnderSanitizers = false;
#endif

TEST_P(DescriptorShortage, IsSaidAndChangesNothing) {
    if (UnderSanitizers) GTEST_SKIP() << "the sanitizers' runtime needs descriptors beyond the limit";
    writeWholeFile(directory / "ZEM.APP", Earlier);
    const auto fewDescriptors = [limit = GetParam().limit] {
        // Nothing but the standard descriptors open below the limit, as from a shell.
        for (int fd = 3; fd < 64; ++fd) ::close(fd);
        const rlimit descriptors{limit, limit};
        if (::setrlimit(RLIMIT_NOFILE, &descriptors) != 0) ::_exit(125);
    };
    const auto result = runProgram({.program = program, .directory = directory.path(), .inChild = fewDescriptors});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.errors, GetParam().errors);
    EXPECT_EQ(listingOf(directory), (std::map<std::string, std::string>{{"ZEM.APP", Earlier}}));
}

INSTANTIATE_TEST_SUITE_P(
    Limits, DescriptorShortage,
    ::testing::Values(
        DescriptorLimit{"no room for the signal pipe", 4, "zemapp: cannot watch for signals: Too many open files\n"},
        DescriptorLimit{"no room for ZEM.APP", 6, "zemapp: cannot write ZEM.APP: Too many open files\n"},
        DescriptorLimit{
            "no room for the copy", 8,
            "zemapp: cannot write ZEM.APP: the previous application cannot be kept: Too many open files\n"}),
    test_support::NamedAfter<&DescriptorLimit::what>{});

}  // namespace
}  // namespace zem
