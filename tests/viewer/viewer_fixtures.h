#pragma once
// Applications made by real runs of the generator on the headless console, in a scratch
// directory of their own.

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>

#include "console/headless_console.h"
#include "generator/generate_application.h"
#include "support/temp_directory.h"

namespace zem::viewer_test {

inline constexpr char Enter = '\r';
inline constexpr char Erase = '\b';

// The project's own temporary directory and whole-file helpers, under the names these tests use.
using ScratchDirectory = test_support::TempDirectory;
using test_support::readWholeFile;
using test_support::writeWholeFile;
inline std::string readBytes(const std::filesystem::path& path) { return readWholeFile(path); }
inline void writeBytes(const std::filesystem::path& path, std::string_view bytes) { writeWholeFile(path, bytes); }

// The keys of a whole run: one for the title wait, then each entry's keys and Enter. Entries
// left out at the end get Enter alone from the console.
inline std::string runKeys(std::initializer_list<std::string_view> entries) {
    std::string keys = " ";
    for (const std::string_view entry : entries) (keys += entry) += Enter;
    return keys;
}

inline void runGenerator(std::string_view keys, int directoryFd) {
    HeadlessConsole console{keys, {}, HeadlessConsole::Recording::off};
    GeneratorRun run{console};
    run.file.setDirectory(directoryFd);
    generateApplication(run);
}

// ZEM.APP as a whole run with these keys leaves it.
inline std::string applicationFromRun(std::string_view keys) {
    ScratchDirectory directory;
    runGenerator(keys, directory.fd());
    return readBytes(directory / "ZEM.APP");
}

// ZEM.APP as a run leaves it when the disk takes no more than `limit` bytes: the run goes on
// in a child process whose file size limit makes the write that crosses it stop there.
inline std::string applicationFromFullDisk(std::string_view keys, rlim_t limit) {
    ScratchDirectory directory;
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit fileSize{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &fileSize);
        runGenerator(keys, directory.fd());
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return readBytes(directory / "ZEM.APP");
}

inline std::string zemviewPath() {
    const char* path = std::getenv("ZEMVIEW");
    return path == nullptr ? std::string() : std::string(path);
}

// The layout's worked example, with the rest of the first form answered.
inline std::string workedExampleKeys() {
    return runKeys({"quilk\bl",
                    "qu",
                    "",
                    "Quentin Ilk",
                    "555-0100",
                    "555-0101",
                    "Springfield, IL",
                    "usa",
                    "19",
                    "4",
                    "none",
                    "486dx2",
                    "vga",
                    "14400",
                    "y",
                    "c, pascal",
                    "n",
                    "",
                    "",
                    "coder",
                    "3",
                    "time",
                    "",
                    "ok\b\b",
                    "",
                    "",
                    "bye"});
}

}  // namespace zem::viewer_test
