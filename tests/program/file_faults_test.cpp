// The real program against a file system that says no: at the open, and in the middle of the run.

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "support/program_run.h"
#include "support/temp_directory.h"

namespace zem {
namespace {

using test_support::readWholeFile;
using test_support::runProgram;

class FileFaults : public test_support::BuiltProgramTest {
protected:
    test_support::TempDirectory directory;
};

TEST_F(FileFaults, ADirectoryWithoutWritePermissionIsReportedBeforeTheRun) {
    ::chmod(directory.path().c_str(), 0555);
    // The superuser could write there anyway, so the program then runs as an ordinary user.
    const auto asOrdinaryUser = [] {
        if (::geteuid() != 0) return;
        const passwd* nobody = ::getpwnam("nobody");
        if (nobody == nullptr || ::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 ||
            ::setuid(nobody->pw_uid) != 0) {
            ::_exit(125);
        }
    };
    const auto result = runProgram({.program = program, .directory = directory.path(), .inChild = asOrdinaryUser});
    ASSERT_NE(result.exitStatus, 125) << "could not become an ordinary user";
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.errors, "zemapp: cannot write ZEM.APP: Permission denied\n");
    EXPECT_EQ(result.output, "");
}

// The limit on file size is set in the program's own process, the way `ulimit -f` sets it, once
// with SIGXFSZ as the shell leaves it and once ignored by whoever started the program.
using SignalDisposition = void (*)(int);
class DiskThatFills : public FileFaults, public ::testing::WithParamInterface<SignalDisposition> {};

std::string dispositionName(SignalDisposition disposition) {
    return disposition == SIG_DFL ? "SignalAtItsDefault" : "SignalIgnored";
}

TEST_P(DiskThatFills, KeepsWhatReachedItAndSaysSoAfterTheRun) {
    // The file may grow to 700 bytes: the banner and part of the first block fit, the rest does not.
    const auto smallDisk = [disposition = GetParam()] {
        std::signal(SIGXFSZ, disposition);
        const rlimit limit{700, 700};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    };
    const std::string keys = " handle\rab\r";
    const auto result =
        runProgram({.program = program, .directory = directory.path(), .input = keys, .inChild = smallDisk});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.errors, "zemapp: ZEM.APP is incomplete: File too large\n");
    ASSERT_GE(result.output.size(), 7u);
    EXPECT_EQ(result.output.substr(result.output.size() - 7), "E\r\n\x1B[0m") << "the run went on";

    // The same keys on a disk with room give the file that the full one holds the start of.
    test_support::TempDirectory roomy;
    const auto complete = runProgram({.program = program, .directory = roomy.path(), .input = keys});
    ASSERT_EQ(complete.exitStatus, 0);
    const std::string whole = readWholeFile(roomy / "ZEM.APP");
    const std::string cut = readWholeFile(directory / "ZEM.APP");
    EXPECT_EQ(cut.size(), 700u);
    EXPECT_EQ(cut, whole.substr(0, cut.size()));
}

INSTANTIATE_TEST_SUITE_P(SignalDispositions, DiskThatFills, ::testing::Values(SIG_DFL, SIG_IGN),
                         [](const ::testing::TestParamInfo<SignalDisposition>& p) { return dispositionName(p.param); });

// A FIFO nobody reads would hold the open for ever; the alarm ends a program that waits there.
TEST_F(FileFaults, AFifoWithoutAReaderIsReportedAtOnce) {
    ASSERT_EQ(::mkfifo((directory / "ZEM.APP").c_str(), 0600), 0);
    const auto result = runProgram({.program = program, .directory = directory.path(), .inChild = [] { ::alarm(20); }});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.errors, "zemapp: cannot write ZEM.APP: No such device or address\n");
    EXPECT_EQ(result.output, "");
}

}  // namespace
}  // namespace zem
