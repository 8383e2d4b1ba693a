// Key scripts in, the exact ZEM.APP out: each tests/data/applications/NAME.keys, typed into a
// whole run on the headless console, leaves NAME.app byte for byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/case_names.h"
#include "support/headless_run.h"
#include "support/key_script.h"
#include "support/keystroke_rules.h"
#include "support/stored_files.h"

namespace zem {
namespace {

using test_support::HeadlessRun;
using test_support::storedFile;

// The scripts, found when the tests are listed: a new pair of files is a new test.
std::vector<std::string> storedScripts() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(storedFile("applications"))) {
        if (entry.path().extension() == ".keys") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A line of ZEM.APP with its control bytes made visible; the CR of CR LF is its line end.
std::string visibleLine(std::string_view line) {
    std::string shown;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        if (byte == '\r' && i + 1 == line.size()) {
            shown += "<CR LF>";
        } else if (byte < 0x20 || byte >= 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown += escaped;
        } else {
            shown += static_cast<char>(byte);
        }
    }
    return shown;
}

class StoredApplication : public ::testing::TestWithParam<std::string> {};

TEST_P(StoredApplication, IsWhatAWholeRunWithItsKeysWrites) {
    const std::string keys =
        test_support::keysOfScript(test_support::readWholeFile(storedFile("applications/" + GetParam() + ".keys")));
    HeadlessRun run(keys);
    ASSERT_EQ(run.performAll().kind, RunOutcome::Kind::complete);
    EXPECT_EQ(run.console.keysLeft(), 0u) << "the script has keys that no entry took";
    // So that a file stored afresh from a faulty run cannot pass for an expectation.
    EXPECT_EQ(test_support::afterBanner(run.file()), test_support::answersByTheRules(keys))
        << "the answers are not what the keystroke rules make of the keys";
    test_support::LineReport report;
    report.show = visibleLine;
    test_support::expectStored(storedFile("applications/" + GetParam() + ".app"), run.file(), report);
}

INSTANTIATE_TEST_SUITE_P(Scripts, StoredApplication, ::testing::ValuesIn(storedScripts()),
                         [](const ::testing::TestParamInfo<std::string>& script) {
                             return test_support::caseName(script.param);
                         });

}  // namespace
}  // namespace zem
