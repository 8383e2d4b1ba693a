#pragma once
// The expectations kept as files under tests/data (their formats: tests/data/README.md), and the
// comparison of what a test made with them, line by line, in words a person can act on.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_directory.h"

namespace zem::test_support {

inline std::filesystem::path storedFile(std::string_view relative) {
    return std::filesystem::path(ZEM_TEST_DATA_DIR) / relative;
}

// ZEM_STORE_AFRESH=1: the tests write their stored files from what the program does now.
inline bool storingAfresh() {
    const char* value = std::getenv("ZEM_STORE_AFRESH");
    return value != nullptr && std::string_view(value) == "1";
}

inline std::vector<std::string> linesOf(std::string_view text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// How a report names and shows the lines of one kind of file.
struct LineReport {
    // What line `index` (from 0) of the stored file is: by default its number.
    std::function<std::string(const std::vector<std::string>& lines, std::size_t index)> name =
        [](const std::vector<std::string>&, std::size_t index) { return "line " + std::to_string(index + 1); };
    std::function<std::string(std::string_view line)> show = [](std::string_view line) { return std::string(line); };
};

// The lines where the two texts part, at most `limit` of them.
inline std::string lineDifferences(std::string_view stored, std::string_view made, const LineReport& report,
                                   std::size_t limit = 8) {
    const std::vector<std::string> expected = linesOf(stored);
    const std::vector<std::string> actual = linesOf(made);
    std::string text;
    std::size_t reported = 0;
    for (std::size_t i = 0; i < std::max(expected.size(), actual.size()) && reported < limit; ++i) {
        const std::string none = "(no line)";
        const std::string& want = i < expected.size() ? expected[i] : none;
        const std::string& have = i < actual.size() ? actual[i] : none;
        if (want == have) continue;
        const std::string name = report.name(i < expected.size() ? expected : actual, i);
        text += name + "\n  stored: " + report.show(want) + "\n  made:   " + report.show(have) + "\n";
        ++reported;
    }
    return text;
}

// Compares what the test made with the stored file; with ZEM_STORE_AFRESH=1 writes the file
// instead and skips the test, so that a run that stores can never pass as a run that checks.
inline void expectStored(const std::filesystem::path& path, const std::string& made, const LineReport& report = {}) {
    if (storingAfresh()) {
        writeWholeFile(path, made);
        GTEST_SKIP() << "stored afresh: " << path.string();
    }
    ASSERT_TRUE(std::filesystem::exists(path)) << path.string() << " is missing (ZEM_STORE_AFRESH=1 writes it)";
    const std::string stored = readWholeFile(path);
    EXPECT_TRUE(stored == made) << path.string() << " differs:\n" << lineDifferences(stored, made, report);
}

}  // namespace zem::test_support
