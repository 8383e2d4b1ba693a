// How a complete run's last line names zemview: the command it gives has to work as written at
// the prompt that follows, whether zemview is installed, only built beside zemapp, or neither.

#include "program/viewer_command.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>

#include "support/case_names.h"

namespace zem {
namespace {

// Each case describes an installation as plain data: a search path, the program's own directory, a
// current directory and the paths that count as runnable. The test passes the three directory
// settings to viewerCommand, answers its question about each path from the set, and compares the
// returned text exactly. The test itself therefore needs no real zemview and sets up no files or
// environment.
struct ViewerCase {
    const char* what;
    // Written as PATH is, with colons between entries. An empty entry, as in "/usr/bin::/bin" or
    // after the colon of "/usr/bin:", means the current directory, and the case then lists
    // "./zemview".
    std::string searchPath;
    std::string ownDirectory;
    // Looked up as exact strings, so the spelling of a joined path matters: for the entry
    // "/opt/zem/bin/" a query for "/opt/zem/bin//zemview" would find nothing.
    std::set<std::string> executables;  // the paths that name a program that can be run
    // Shell quoting included: in it's the quoted text is closed, an escaped quote is added and the
    // quoting opens again, giving 'it'\''s'.
    std::string command;
    // Last and with a default, so that a case may leave it out. No case's own directory lies below
    // this one, so those cases expect no relative path.
    std::string currentDirectory = "/home/applicant";

    friend void PrintTo(const ViewerCase& c, std::ostream* os) { *os << c.what; }
};

class ViewerCommand : public ::testing::TestWithParam<ViewerCase> {};

TEST_P(ViewerCommand, IsOneThatRunsAsWritten) {
    const ViewerCase& c = GetParam();
    EXPECT_EQ(viewerCommand(
                  {.searchPath = c.searchPath, .ownDirectory = c.ownDirectory, .currentDirectory = c.currentDirectory},
                  [&](const std::string& path) { return c.executables.contains(path); }),
              c.command);
}

// The cases fix an order of preference: a zemview on the search path gives the bare name even when
// one is built beside, then the one beside is named by its path, and with neither the bare name
// returns. A relative path needs a match of whole directory names: from "/src/zem",
// "/src/zem/build" becomes "build/zemview", while "/src/zem-old/build" stays absolute.
INSTANTIATE_TEST_SUITE_P(
    Cases, ViewerCommand,
    ::testing::Values(
        ViewerCase{"installed", "/usr/bin:/usr/local/bin", "/usr/local/bin", {"/usr/local/bin/zemview"}, "zemview"},
        ViewerCase{"installed, and built beside",
                   "/usr/bin:/opt/zem/bin",
                   "/src/zem/build",
                   {"/opt/zem/bin/zemview", "/src/zem/build/zemview"},
                   "zemview"},
        ViewerCase{"only built beside",
                   "/usr/bin:/bin",
                   "/src/zem/build",
                   {"/src/zem/build/zemview"},
                   "/src/zem/build/zemview"},
        ViewerCase{"only built beside, below the current directory",
                   "/usr/bin",
                   "/src/zem/build",
                   {"/src/zem/build/zemview"},
                   "build/zemview",
                   "/src/zem"},
        ViewerCase{"only built beside, the current directory given with its slash",
                   "/usr/bin",
                   "/src/zem/build",
                   {"/src/zem/build/zemview"},
                   "build/zemview",
                   "/src/zem/"},
        ViewerCase{"only built beside, in the current directory itself",
                   "/usr/bin",
                   "/src/zem/build",
                   {"/src/zem/build/zemview"},
                   "./zemview",
                   "/src/zem/build"},
        ViewerCase{"only built beside, in a directory named like the current one",
                   "/usr/bin",
                   "/src/zem-old/build",
                   {"/src/zem-old/build/zemview"},
                   "/src/zem-old/build/zemview",
                   "/src/zem"},
        ViewerCase{"only built beside, the current directory the root",
                   "/usr/bin",
                   "/src/zem/build",
                   {"/src/zem/build/zemview"},
                   "/src/zem/build/zemview",
                   "/"},
        ViewerCase{"only built beside, the current directory not known",
                   "/usr/bin",
                   "/src/zem/build",
                   {"/src/zem/build/zemview"},
                   "/src/zem/build/zemview",
                   ""},
        ViewerCase{"beside a program in the root", "/usr/bin", "/", {"/zemview"}, "/zemview"},
        ViewerCase{"beside, in a directory a shell would split",
                   "/usr/bin",
                   "/home/a b/it's",
                   {"/home/a b/it's/zemview"},
                   "'/home/a b/it'\\''s/zemview'"},
        ViewerCase{
            "an empty entry is the current directory", "/usr/bin::/bin", "/src/zem/build", {"./zemview"}, "zemview"},
        ViewerCase{"a path ending in a colon", "/usr/bin:", "", {"./zemview"}, "zemview"},
        ViewerCase{"a directory entry with its own slash", "/opt/zem/bin/", "", {"/opt/zem/bin/zemview"}, "zemview"},
        ViewerCase{"nowhere: the name it will have once installed", "/usr/bin:/bin", "/src/zem/build", {}, "zemview"},
        ViewerCase{"nowhere, no directory of its own", "", "", {}, "zemview"}),
    test_support::NamedAfter<&ViewerCase::what>{});

}  // namespace
}  // namespace zem
