// Input no applicant should type, and more of it than anyone would: every byte at every entry,
// and a paste of megabytes. Nothing accepted may be lost, and nothing may grow without bound.

#include <gtest/gtest.h>

#include <string>

#include "application/form_field.h"
#include "support/headless_run.h"
#include "support/program_run.h"
#include "support/screen_text.h"

namespace zem {
namespace {

using test_support::HeadlessRun;

// What the file holds after the banner for a key stream, by the keystroke rules alone: the title
// wait takes one byte, each entry takes bytes up to its Enter within its capacity, and Enter
// comes for ever once the keys run out.
std::string modelAnswers(const std::string& keys) {
    std::string file;
    std::size_t next = keys.empty() ? 0 : 1;
    for (const FormField& field : FormFields) {
        for (const char c : field.fileText) {
            if (c == '\n') file += '\r';
            file += c;
        }
        int held = 0;
        while (next < keys.size() && keys[next] != '\r') {
            const char key = keys[next++];
            if (key == '\b') {
                if (held > 0) {
                    file += '\b';
                    --held;
                }
            } else if (held < field.capacity) {
                if (key == '\n') file += '\r';
                file += key;
                ++held;
            }
        }
        if (next < keys.size()) ++next;  // the Enter
    }
    return file;
}

std::string afterBanner(const std::string& file) {
    const std::size_t bannerOnDisk = 553;
    return file.size() < bannerOnDisk ? std::string() : file.substr(bannerOnDisk);
}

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
    EXPECT_EQ(afterBanner(run.file()), modelAnswers(keys));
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
    EXPECT_EQ(afterBanner(run.file()), modelAnswers(keys)) << "typed escapes are recorded like any other byte";
    EXPECT_EQ(test_support::screenText(run.console.machine(), 19, 28, 47), "APPLICATION COMPLETE");
}

class PastedInput : public test_support::BuiltProgramTest {
protected:
    test_support::TempDirectory directory;
};

TEST_F(PastedInput, EightMegabytesArrivePutInOrderInBoundedMemory) {
    // Lines of text with corrections, more than the forms can hold many times over.
    std::string keys = "x";
    const std::string line = "The quick brown fox\bx jumps over the lazy dog 0123456789\r";
    while (keys.size() < 8u << 20) keys += line;
    const auto result = test_support::runProgram(program, directory.path(), keys);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(afterBanner(test_support::readWholeFile(directory / "ZEM.APP")), modelAnswers(keys));
    EXPECT_LT(result.peakResidentKb, 8 * 1024) << "the paste is read as it is needed, not held";
}

}  // namespace
}  // namespace zem
