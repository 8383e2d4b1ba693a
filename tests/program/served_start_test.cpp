// A served run that cannot go well is refused before anything is drawn or written: keys that
// come from no terminal (a command over the server, a file transfer, a pipe), a terminal the
// screen cannot be drawn on, a spool directory that cannot take a file. The applicant far away
// is told in words that fit, and the spool is left as it was.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/case_names.h"
#include "support/program_run.h"
#include "support/temp_directory.h"
#include "support/terminal_run.h"

namespace zem {
namespace {

using test_support::TempDirectory;

bool isEmpty(const std::filesystem::path& directory) { return std::filesystem::is_empty(directory); }

struct KeysFromNoTerminalCase {
    const char* what;
    std::string input;
    std::filesystem::path inputFile;
};

class ServedKeysFromNoTerminal : public test_support::BuiltProgramTest,
                                 public ::testing::WithParamInterface<KeysFromNoTerminalCase> {
protected:
    TempDirectory home;
    TempDirectory spool;
};

TEST_P(ServedKeysFromNoTerminal, AreRefusedWithNothingWritten) {
    const KeysFromNoTerminalCase& c = GetParam();
    const auto result = test_support::runProgram({.program = program,
                                                  .arguments = {"--spool", spool.path().string()},
                                                  .directory = home.path(),
                                                  .input = c.input,
                                                  .inputFile = c.inputFile});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errors,
              "zemapp: --spool takes the keys from a terminal, and standard input is none (a command, a pipe or a "
              "file transfer); nothing was written\n");
    EXPECT_TRUE(isEmpty(spool.path()));
    EXPECT_TRUE(isEmpty(home.path()));
}

INSTANTIATE_TEST_SUITE_P(Cases, ServedKeysFromNoTerminal,
                         ::testing::Values(
                             // What a client's command gets: the keys of a whole application on a pipe.
                             KeysFromNoTerminalCase{"a pipe", "xquill" + std::string(27, '\r'), {}},
                             // ssh -T with nothing to send, sftp's subsystem as a command.
                             KeysFromNoTerminalCase{"the null device", "", "/dev/null"}),
                         test_support::NamedAfter<&KeysFromNoTerminalCase::what>{});

struct RefusedTerminalCase {
    const char* what;
    const char* term;   // none: unset
    std::string spool;  // relative to the spool directory made for the test; empty: that one
    std::string said;
};

class ServedStartRefused : public test_support::BuiltProgramTest,
                           public ::testing::WithParamInterface<RefusedTerminalCase> {
protected:
    TempDirectory home;
    TempDirectory spool;
};

TEST_P(ServedStartRefused, SaysWhyInWordsForTheApplicantAndTouchesNothing) {
    const RefusedTerminalCase& c = GetParam();
    const std::string directory = c.spool.empty() ? spool.path().string() : (spool / c.spool).string();
    const auto result = test_support::runOnTerminal({.program = program,
                                                     .arguments = {"--spool", directory},
                                                     .directory = home.path(),
                                                     .childSetup =
                                                         [&c] {
                                                             if (c.term) {
                                                                 ::setenv("TERM", c.term, 1);
                                                             } else {
                                                                 ::unsetenv("TERM");
                                                             }
                                                         },
                                                     .timeLimit = std::chrono::seconds(20)});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_TRUE(result.modesAsFound);
    const std::string said = c.said + "\r\n";
    ASSERT_GE(result.written.size(), said.size());
    EXPECT_EQ(result.written.substr(result.written.size() - said.size()), said);
    // An applicant far away cannot run the program on a pipe of their own.
    EXPECT_EQ(result.written.find("printf"), std::string::npos);
    EXPECT_EQ(result.written.find('\x1B'), std::string::npos) << "nothing drawn";
    EXPECT_TRUE(isEmpty(spool.path()));
    EXPECT_TRUE(isEmpty(home.path()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServedStartRefused,
    ::testing::Values(
        RefusedTerminalCase{"a dumb terminal", "dumb", "",
                            "zemapp: the application needs a terminal that can move its cursor, and the terminal "
                            "type 'dumb' cannot move the cursor; connect again with a terminal type such as xterm, "
                            "vt100 or ansi"},
        RefusedTerminalCase{"no terminal type", nullptr, "",
                            "zemapp: the application needs a terminal that can move its cursor, and no terminal type "
                            "was given; connect again with a terminal type such as xterm, vt100 or ansi"},
        RefusedTerminalCase{"a spool that is not there", "xterm-256color", "gone", "No such file or directory"}),
    test_support::NamedAfter<&RefusedTerminalCase::what>{});

}  // namespace
}  // namespace zem
