// A reviewer's pile, kept in tests/data/reviewing/: a whole application, one a stopped run cut
// short and one typed with control bytes, with what the built zemview must show of them, as
// files a reader can open. The files are given fixed times and the zone is UTC, so that the
// time each view shows is part of what is compared.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/case_names.h"
#include "support/program_run.h"
#include "support/stored_files.h"
#include "testbed/pseudo_terminal.h"
#include "testbed/terminal_io.h"
#include "viewer_fixtures.h"

namespace zem {
namespace {

using test_support::ProgramResult;
using test_support::runProgram;
using test_support::storedFile;
using viewer_test::ScratchDirectory;
using viewer_test::zemviewPath;

constexpr int Incomplete = 3;

struct PileFile {
    std::string_view name;
    std::time_t modified;  // seconds since the epoch, UTC
};

// In the order given. By time they come cut-short, typed-controls, complete: neither the order
// given nor that of the names.
constexpr PileFile Pile[] = {
    {"complete.app", 1772357400},        // 2026-03-01T09:30:00+00:00
    {"cut-short.app", 1771092307},       // 2026-02-14T18:05:07+00:00
    {"typed-controls.app", 1772357399},  // 2026-03-01T09:29:59+00:00
};

enum class Output { pipe, terminal };

struct StoredView {
    std::string_view what;
    std::vector<std::string> options;
    std::string_view stored;  // under tests/data/reviewing/
    Output output = Output::pipe;
};

void PrintTo(const StoredView& c, std::ostream* os) { *os << c.what; }

const StoredView StoredViews[] = {
    {"the list on a pipe", {"--list"}, "list.tsv"},
    {"the list on a terminal", {"--list"}, "list.txt", Output::terminal},
    {"the list by time", {"--list", "--sort", "time"}, "list-by-time.tsv"},
    {"the JSON records", {"--json"}, "records.json"},
    {"the CSV table", {"--csv"}, "table.csv"},
    {"the text view without banners", {"--no-banner"}, "no-banner.txt"},
};

// The pile copied where the program runs, each file given its time.
void layOutPile(const ScratchDirectory& directory) {
    for (const PileFile& file : Pile) {
        const std::filesystem::path copy = directory / file.name;
        std::filesystem::copy_file(storedFile("reviewing/" + std::string(file.name)), copy);
        const timespec times[2] = {{file.modified, 0}, {file.modified, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, copy.c_str(), times, 0), 0) << copy;
    }
}

std::vector<std::string> argumentsFor(const StoredView& view) {
    std::vector<std::string> arguments = view.options;
    for (const PileFile& file : Pile) arguments.emplace_back(file.name);
    return arguments;
}

void inUtc() { ::setenv("TZ", "UTC", 1); }

std::string withoutReverseVideo(std::string text) {
    for (const std::string_view marker : {std::string_view("\x1B[7m"), std::string_view("\x1B[27m")}) {
        for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at)) {
            text.erase(at, marker.size());
        }
    }
    return text;
}

// zemview with a terminal for its standard output, as a reviewer runs it: what the terminal
// received, its CR LF line ends as the program's LF.
ProgramResult onTerminal(const std::vector<std::string>& arguments, const std::filesystem::path& directory) {
    ProgramResult result;
    std::optional<testbed::PseudoTerminal> terminal = testbed::PseudoTerminal::open(200, 25);
    if (!terminal) {
        ADD_FAILURE() << "no pseudo-terminal";
        return result;
    }
    const std::string program = zemviewPath();
    const pid_t child = ::fork();
    if (child == 0) {
        if (!testbed::takeTheTerminal(terminal->slave()) || ::chdir(directory.c_str()) != 0) ::_exit(126);
        inUtc();
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    terminal->closeSlave();
    std::string written;
    for (;;) {
        pollfd fd{terminal->master(), POLLIN, 0};
        if (::poll(&fd, 1, 10000) <= 0) break;
        const std::size_t before = written.size();
        testbed::readWhatIsWaiting(terminal->master(), written);
        if (written.size() == before) break;  // the far side is closed: the program is gone
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    for (const char c : written) {
        if (c != '\r') result.output.push_back(c);
    }
    return result;
}

class ZemviewStoredViews : public ::testing::TestWithParam<StoredView> {
protected:
    void SetUp() override { ASSERT_FALSE(zemviewPath().empty()) << "ZEMVIEW is not set"; }
};

TEST_P(ZemviewStoredViews, ShowsThePileAsStored) {
    const StoredView& view = GetParam();
    ScratchDirectory directory;
    layOutPile(directory);
    ProgramResult run;
    if (view.output == Output::terminal) {
        run = onTerminal(argumentsFor(view), directory.path());
        // A terminal is sent the tokens in reverse video; the columns are those of the text
        // without it, which the stored file is.
        EXPECT_NE(run.output.find("\x1B[7m^[\x1B[27m[2J"), std::string::npos) << run.output;
        run.output = withoutReverseVideo(run.output);
    } else {
        run = runProgram({.program = zemviewPath(),
                          .arguments = argumentsFor(view),
                          .directory = directory.path(),
                          .inChild = inUtc});
        EXPECT_EQ(run.errors, "");
    }
    EXPECT_EQ(run.exitStatus, Incomplete) << "one of them is cut short";
    test_support::expectStored(storedFile("reviewing/" + std::string(view.stored)), run.output);
}

INSTANTIATE_TEST_SUITE_P(Views, ZemviewStoredViews, ::testing::ValuesIn(StoredViews),
                         test_support::NamedAfter<&StoredView::what>{});

}  // namespace
}  // namespace zem
