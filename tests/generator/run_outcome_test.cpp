// The generator gives how a run went, as far as ZEM.APP goes, as a value and says nothing of it
// itself: the words, and where they go, are the program's.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "support/case_names.h"
#include "support/headless_run.h"
#include "support/temp_directory.h"

namespace zem {
namespace {

using test_support::HeadlessRun;
using test_support::TempDirectory;

// Standard error sent to a file for as long as it lives, and put back however the test leaves.
class CapturedStandardError {
public:
    CapturedStandardError()
        : file_(::open((place_ / "errors").c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)),
          saved_(::dup(STDERR_FILENO)) {
        std::fflush(stderr);
        ::dup2(file_, STDERR_FILENO);
    }
    ~CapturedStandardError() { putBack(); }
    CapturedStandardError(const CapturedStandardError&) = delete;
    CapturedStandardError& operator=(const CapturedStandardError&) = delete;

    // Everything written there meanwhile.
    std::string written() {
        putBack();
        return test_support::readWholeFile(place_ / "errors");
    }

private:
    void putBack() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        ::close(file_);
        saved_ = -1;
    }

    TempDirectory place_;
    int file_;
    int saved_;
};

struct OutcomeCase {
    const char* what;
    std::function<void(const std::filesystem::path& directory)> prepare;
    RunOutcome::Kind kind;
    std::string reason;

    friend void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.what; }
};

const OutcomeCase OutcomeCases[] = {
    {"a complete run", [](const std::filesystem::path&) {}, RunOutcome::Kind::complete, ""},
    {"a file that cannot be made",
     [](const std::filesystem::path& directory) { std::filesystem::create_directory(directory / "ZEM.APP"); },
     RunOutcome::Kind::fileNotCreated, "Is a directory"},
    {"a file that fills up",
     [](const std::filesystem::path& directory) {
         std::filesystem::create_symlink("/dev/full", directory / "ZEM.APP");
     },
     RunOutcome::Kind::fileIncomplete, "No space left on device"},
};

class RunOutcomes : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(RunOutcomes, AreGivenAsValuesWithNothingOnStandardError) {
    const OutcomeCase& c = GetParam();
    HeadlessRun run("x");
    c.prepare(run.directory.path());
    CapturedStandardError errors;
    const RunOutcome outcome = run.performAll();
    EXPECT_EQ(errors.written(), "");
    EXPECT_EQ(outcome.kind, c.kind);
    EXPECT_EQ(outcome.reason, c.reason);
}

INSTANTIATE_TEST_SUITE_P(Cases, RunOutcomes, ::testing::ValuesIn(OutcomeCases),
                         test_support::NamedAfter<&OutcomeCase::what>{});

}  // namespace
}  // namespace zem
