// The built program on a terminal of its own (a pseudo-terminal): a file it cannot write is
// reported before the terminal is touched, and what the end says comes after the terminal is
// put back.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

#include "support/program_run.h"
#include "support/temp_directory.h"
#include "support/terminal_run.h"

namespace zem {
namespace {

using test_support::readWholeFile;
using test_support::runOnTerminal;
using test_support::TempDirectory;
using test_support::writeWholeFile;

struct RefusedFileCase {
    const char* what;
    std::function<void(const TempDirectory&)> arrange;
    std::string reason;

    friend void PrintTo(const RefusedFileCase& c, std::ostream* os) { *os << c.what; }
};

class RefusedFileOnATerminal : public test_support::BuiltProgramTest,
                               public ::testing::WithParamInterface<RefusedFileCase> {
protected:
    TempDirectory directory;
};

TEST_P(RefusedFileOnATerminal, IsReportedWithTheTerminalUntouched) {
    GetParam().arrange(directory);
    // No key: a program that took the terminal would wait at the title until its time ran out.
    const auto result = runOnTerminal(program, directory.path(), "", {}, std::chrono::seconds(20));
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.written, "zemapp: cannot write ZEM.APP: " + GetParam().reason + "\r\n")
        << "no query, no mode change, nothing drawn";
    EXPECT_TRUE(result.modesAsFound);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedFileOnATerminal,
    ::testing::Values(RefusedFileCase{"a directory",
                                      [](const TempDirectory& d) { std::filesystem::create_directory(d / "ZEM.APP"); },
                                      "Is a directory"},
                      RefusedFileCase{"a FIFO without a reader",
                                      [](const TempDirectory& d) { ::mkfifo((d / "ZEM.APP").c_str(), 0600); },
                                      "No such device or address"},
                      RefusedFileCase{"a read-only file",
                                      [](const TempDirectory& d) {
                                          writeWholeFile(d / "ZEM.APP", "an earlier application");
                                          ::chmod((d / "ZEM.APP").c_str(), 0444);
                                      },
                                      "Permission denied"}),
    [](const ::testing::TestParamInfo<RefusedFileCase>& p) {
        std::string name;
        for (const char* c = p.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

struct LastWordCase {
    const char* what;
    std::function<void(const TempDirectory&)> arrange;
    std::function<void()> childSetup;
    int exitStatus;
    std::string lastWord;

    friend void PrintTo(const LastWordCase& c, std::ostream* os) { *os << c.what; }
};

class LastWordOnATerminal : public test_support::BuiltProgramTest, public ::testing::WithParamInterface<LastWordCase> {
protected:
    TempDirectory directory;
};

TEST_P(LastWordOnATerminal, ComesOnceTheTerminalIsPutBack) {
    const LastWordCase& c = GetParam();
    c.arrange(directory);
    // The title's key, then Enter for every entry.
    const auto result = runOnTerminal(program, directory.path(), "x" + std::string(27, '\r'), c.childSetup);
    EXPECT_EQ(result.exitStatus, c.exitStatus);
    ASSERT_GE(result.written.size(), c.lastWord.size());
    EXPECT_EQ(result.written.substr(result.written.size() - c.lastWord.size()), c.lastWord)
        << "nothing of the terminal's restoring after it";
    EXPECT_TRUE(result.modesAsFound);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, LastWordOnATerminal,
    ::testing::Values(LastWordCase{"a previous application kept",
                                   [](const TempDirectory& d) {
                                       writeWholeFile(d / "ZEM.APP", "an earlier application");
                                   },
                                   {},
                                   0,
                                   "zemapp: the previous application is kept as ZEM.APP.~1~\r\n"},
                      // As `ulimit -f`: SIGXFSZ at its default, the limit on the program's own process.
                      LastWordCase{"a file size limit", [](const TempDirectory&) {},
                                   [] {
                                       std::signal(SIGXFSZ, SIG_DFL);
                                       const rlimit limit{700, 700};
                                       ::setrlimit(RLIMIT_FSIZE, &limit);
                                   },
                                   1, "zemapp: ZEM.APP is incomplete: File too large\r\n"}),
    [](const ::testing::TestParamInfo<LastWordCase>& p) {
        std::string name;
        for (const char* c = p.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

}  // namespace
}  // namespace zem
