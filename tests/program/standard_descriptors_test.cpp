// The built program started with standard input, output or error closed (`zemapp <&-`): the
// closed one acts as /dev/null would, and no descriptor the program opens takes its place.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/headless_run.h"
#include "support/program_run.h"
#include "support/temp_directory.h"

namespace zem {
namespace {

using test_support::readWholeFile;
using test_support::runProgram;
using test_support::writeWholeFile;

class ClosedStandardDescriptor : public test_support::BuiltProgramTest, public ::testing::WithParamInterface<int> {
protected:
    test_support::TempDirectory directory;
};

TEST_P(ClosedStandardDescriptor, ActsAsDevNull) {
    const int closed = GetParam();
    // A previous application, so that the run writes to standard error at its end as well.
    writeWholeFile(directory / "ZEM.APP", "an earlier application");
    // A program that waits for ever on a descriptor it took for a standard one is ended by the alarm.
    const auto result = runProgram({.program = program, .directory = directory.path(), .inChild = [closed] {
                                        ::close(closed);
                                        ::alarm(60);
                                    }});
    EXPECT_EQ(result.exitStatus, 0);
    test_support::HeadlessRun emptyAnswers("");
    emptyAnswers.performAll();
    EXPECT_EQ(readWholeFile(directory / "ZEM.APP"), emptyAnswers.file())
        << "every read at the end of the input is Enter";
    EXPECT_EQ(readWholeFile(directory / "ZEM.APP.~1~"), "an earlier application");
    EXPECT_EQ(result.errors,
              closed == STDERR_FILENO ? "" : "zemapp: the previous application is kept as ZEM.APP.~1~\n");
}

constexpr const char* StandardNames[] = {"Input", "Output", "Error"};

INSTANTIATE_TEST_SUITE_P(Descriptors, ClosedStandardDescriptor,
                         ::testing::Values(STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO),
                         [](const ::testing::TestParamInfo<int>& p) { return std::string(StandardNames[p.param]); });

}  // namespace
}  // namespace zem
