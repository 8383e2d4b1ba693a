// Input no applicant should type: every byte at every entry, and escape sequences. Nothing
// accepted may be lost, and nothing may leave the emulated screen. (A paste of megabytes into the
// built program: program/pasted_input_test.cpp.)

#include <gtest/gtest.h>

#include <string>

#include "application/form_field.h"
#include "support/headless_run.h"
#include "support/keystroke_rules.h"
#include "support/screen_text.h"

namespace zem {
namespace {

using test_support::afterBanner;
using test_support::answersByTheRules;
using test_support::HeadlessRun;

TEST(HostileInput, EveryByteAtEveryEntryIsRecordedByTheRules) {
    // Each byte is typed and taken back, so that every entry, however small, sees all of them.
    std::string entryKeys;
    for (int b = 0; b < 256; ++b) {
        if (b == '\r') continue;
        entryKeys += static_cast<char>(b);
        entryKeys += '\b';
    }
    std::string keys = "\x1B";
    for (std::size_t entry = 0; entry < FormFields.size(); ++entry) keys += entryKeys + "\r";
    HeadlessRun run(keys);
    using test_support::commentLineStep;
    using test_support::entryStep;
    using test_support::StepNumber;
    run.performUntil(entryStep("handle"));
    for (StepNumber step = entryStep("handle"); step <= commentLineStep(5); ++step) {
        run.performThrough(step);
        const CursorPosition at = run.console.machine().screen().cursor();
        ASSERT_TRUE(onScreen(at.column, at.row)) << "after step " << step;
    }
    run.performThrough(GeneratorStepCount);
    EXPECT_EQ(afterBanner(run.file()), answersByTheRules(keys));
    EXPECT_EQ(run.console.keysLeft(), 0u);
}

TEST(HostileInput, EscapeSequencesTypedIntoTheFormStayInsideTheEmulatedScreen) {
    // Colour changes, a title, the clipboard, cursor jumps far off the screen, key reassignment.
    const std::string attacks[] = {
        "\x1B[31;1;5m", "\x1B]0;owned\a", "\x1B]52;c;aGVsbG8=\a", "\x1B[999;999H", "\x1B[0;68;\"rm -rf /\";13p",
        "\x1B[2J",      "\x1B[6n",        "\x1BP+q544e\x1B\\"};
    std::string keys = " ";
    for (const std::string& attack : attacks) keys += attack.substr(0, 30) + "\r";
    HeadlessRun run(keys);
    run.performAll();
    const CursorPosition at = run.console.machine().screen().cursor();
    EXPECT_TRUE(onScreen(at.column, at.row));
    EXPECT_EQ(afterBanner(run.file()), answersByTheRules(keys)) << "typed escapes are recorded like any other byte";
    EXPECT_EQ(test_support::screenText(run.console.machine(), 19, 28, 47), "APPLICATION COMPLETE");
}

}  // namespace
}  // namespace zem
