// The built program killed outright (SIGKILL: nothing of its own runs) while an entry waits for
// keys: ZEM.APP holds every finished entry and the open entry's label, so that no more is lost
// than the keys of the entry being typed.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>

#include "generator/generator_script.h"
#include "support/headless_run.h"
#include "support/program_run.h"
#include "support/temp_directory.h"

namespace zem {
namespace {

using test_support::HeadlessRun;
using test_support::readWholeFile;
using test_support::TempDirectory;

// What the file holds when the run is cut short with `entry` open and the keys before it taken.
std::string fileWithEntryOpen(const std::string& keys, std::size_t entry) {
    HeadlessRun run(keys);
    const std::size_t step = test_support::stepOf(StepKind::enterField, static_cast<int>(entry));
    run.performUntil(step);
    writeFileText(run.run.file, std::get<const FormField*>(GeneratorScript[step - 1].arguments)->fileText);
    closeApplicationFile(run.run.file);
    return run.file();
}

class AbruptEnd : public test_support::BuiltProgramTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(AbruptEnd, LosesNoMoreThanTheEntryBeingTyped) {
    const std::size_t finished = GetParam();
    std::string keys = "x";
    for (std::size_t entry = 0; entry < finished; ++entry) keys += "ab\r";
    keys += "c";  // typed into the next entry, which stays open (one key: some hold only one)
    TempDirectory directory;
    int in[2], out[2];
    ASSERT_EQ(::pipe(in), 0);
    ASSERT_EQ(::pipe(out), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        for (const int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
        if (::chdir(directory.path().c_str()) != 0) ::_exit(126);
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ASSERT_EQ(::write(in[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    // The open entry's marker followed by the echo of its key: it has taken it and waits.
    const std::string echoed = "\x1B[0;1;30;40m.c";
    std::string output;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (output.find(echoed) == std::string::npos && std::chrono::steady_clock::now() < limit) {
        pollfd fd{out[0], POLLIN, 0};
        if (::poll(&fd, 1, 1000) <= 0) continue;
        char buffer[4096];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        output.append(buffer, static_cast<std::size_t>(n));
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(in[1]);
    ::close(out[0]);
    ASSERT_NE(output.find(echoed), std::string::npos) << "the entry never took its key";
    EXPECT_EQ(readWholeFile(directory / "ZEM.APP"), fileWithEntryOpen(keys, finished + 1));
}

// Killed in the first entry, right after the banner; in the first form; in the first comment
// line, after a scene change; in the last comment line.
INSTANTIATE_TEST_SUITE_P(EntriesFinished, AbruptEnd, ::testing::Values(0, 14, 22, 26),
                         [](const ::testing::TestParamInfo<std::size_t>& p) {
                             return "After" + std::to_string(p.param);
                         });

}  // namespace
}  // namespace zem
