// The application the harness types has to fit the program's entries, or keys would go
// unechoed and the timing would wait for nothing.

#include "harness/application_keys.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "application/form_field.h"

namespace zem::bench {
namespace {

// The most characters an answer holds at any moment while it is typed.
int mostHeld(std::string_view answer) {
    int held = 0;
    int most = 0;
    for (const char c : answer) {
        held = c == Backspace ? std::max(0, held - 1) : held + 1;
        most = std::max(most, held);
    }
    return most;
}

TEST(ApplicationKeysTest, EveryAnswerFitsItsEntry) {
    ASSERT_EQ(ApplicationAnswers.size(), FormFieldCount);
    for (std::size_t i = 0; i < FormFieldCount; ++i) {
        EXPECT_LE(mostHeld(ApplicationAnswers[i]), FormFields[i].capacity) << "entry " << i;
        EXPECT_EQ(ApplicationAnswers[i].find(Enter), std::string_view::npos) << "entry " << i;
    }
}

TEST(ApplicationKeysTest, NothingTypedCanPassForTheCompletionCaption) {
    for (const std::string_view answer : ApplicationAnswers) {
        EXPECT_TRUE(std::none_of(answer.begin(), answer.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || c == '|';
        })) << answer;
    }
}

TEST(ApplicationKeysTest, WaitsForAFadeInBeforeTheFirstKeyOfEachForm) {
    // The comments are the second form; their heading rides on the first comment's file text.
    std::vector<std::size_t> formStarts = {0};
    for (std::size_t i = 1; i < FormFieldCount; ++i) {
        if (FormFields[i].fileText.find("additional comments") != std::string_view::npos) formStarts.push_back(i);
    }
    EXPECT_TRUE(std::equal(formStarts.begin(), formStarts.end(), FormFirstEntries.begin(), FormFirstEntries.end()));

    const std::vector<PlannedKey> keys = applicationKeys();
    std::vector<std::size_t> sceneStarts;
    std::size_t entry = 0;
    bool entryBegins = true;
    for (std::size_t k = 1; k < keys.size(); ++k) {
        if (entryBegins && keys[k].readiness == Readiness::sceneStart) sceneStarts.push_back(entry);
        entryBegins = keys[k].byte == Enter;
        if (entryBegins) ++entry;
    }
    EXPECT_EQ(entry, FormFieldCount);
    EXPECT_TRUE(std::equal(sceneStarts.begin(), sceneStarts.end(), FormFirstEntries.begin(), FormFirstEntries.end()));
    EXPECT_EQ(keys.front().readiness, Readiness::sceneStart);  // the title's key, after its caption
}

}  // namespace
}  // namespace zem::bench
