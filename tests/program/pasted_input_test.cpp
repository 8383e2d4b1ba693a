// A paste of megabytes into the built program on a pipe: nothing accepted may be lost, and
// nothing may grow without bound.

#include <gtest/gtest.h>

#include <string>

#include "support/keystroke_rules.h"
#include "support/program_run.h"
#include "support/temp_directory.h"

namespace zem {
namespace {

class PastedInput : public test_support::BuiltProgramTest {
protected:
    test_support::TempDirectory directory;
};

TEST_F(PastedInput, EightMegabytesArrivePutInOrderInBoundedMemory) {
    // Lines of text with corrections, more than the forms can hold many times over.
    std::string keys = "x";
    const std::string line = "The quick brown fox\bx jumps over the lazy dog 0123456789\r";
    while (keys.size() < 8u << 20) keys += line;
    const auto result = test_support::runProgram({.program = program, .directory = directory.path(), .input = keys});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(test_support::afterBanner(test_support::readWholeFile(directory / "ZEM.APP")),
              test_support::answersByTheRules(keys));
    EXPECT_LT(result.peakResidentKb, 8 * 1024) << "the paste is read as it is needed, not held";
}

}  // namespace
}  // namespace zem
