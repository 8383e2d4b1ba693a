// The two captions' exact bytes, writes and waits, and where they leave the cursor.

#include "effects/captions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/headless_console.h"
#include "support/screen_text.h"

namespace zem {
namespace {

// The run as a string: each write's bytes in brackets, each wait as "~ms".
std::string timeline(const HeadlessConsole& console) {
    // Each output event gets its own pair of brackets, so the expected strings pin how the bytes
    // are split into writes as well as the bytes themselves. Events of other kinds add nothing.
    std::string text;
    for (const ConsoleEvent& e : console.events()) {
        if (e.kind == ConsoleEvent::Kind::output) {
            const auto bytes = console.outputOf(e);
            text += "[" + std::string(bytes.begin(), bytes.end()) + "]";
        } else if (e.kind == ConsoleEvent::Kind::wait) {
            text += "~" + std::to_string(e.milliseconds);
        }
    }
    return text;
}

// Each blank is stepped back over after its wait, so X lands in the same cell. One character costs
// 5 bytes and 2 x 40 = 80 ms.
TEST(Captions, TypeSlowlyBlanksTheCellTwiceThenShowsTheCharacter) {
    HeadlessConsole console;
    typeSlowly(console, "X");
    EXPECT_EQ(timeline(console), "[ ]~40[\b][ ]~40[\b][X]");
}

// The waits alternate between 20 and 10 ms except for the seventh, which is 10, so one character
// takes 110 ms. The last step back also writes a blank and steps back again, which wipes the bar
// before X.
TEST(Captions, TypeWithSpinnerTurnsABarTwiceThenBlanksTheCell) {
    HeadlessConsole console;
    typeWithSpinner(console, "X");
    EXPECT_EQ(timeline(console),
              "[|]~20[\b][/]~10[\b][\xC4]~20[\b][\\]~10[\b][|]~20[\b][/]~10[\b][\xC4]~10[\b][\\]~10[\b \b][X]");
    const std::string bytes(console.outputBytes().begin(), console.outputBytes().end());
    EXPECT_EQ(bytes, "|\b/\b\xC4\b\\\b|\b/\b\xC4\b\\\b \bX");
    // Eight bars with a backspace each make 16 bytes, the blank and its backspace 2, and X 1.
    EXPECT_EQ(bytes.size(), 19u);
}

TEST(Captions, AnEmptyCaptionWritesAndWaitsNothing) {
    HeadlessConsole slow;
    typeSlowly(slow, "");
    HeadlessConsole spinner;
    typeWithSpinner(spinner, "");
    EXPECT_TRUE(slow.events().empty());
    EXPECT_TRUE(spinner.events().empty());
}

TEST(Captions, TheCompletionCaptionFillsColumns28To47) {
    HeadlessConsole console;
    console.moveCursor(28, 19);
    typeWithSpinner(console, "APPLICATION COMPLETE");
    EXPECT_EQ(test_support::screenText(console.machine(), 19, 28, 47), "APPLICATION COMPLETE");
    EXPECT_EQ(test_support::screenText(console.machine(), 19, 48, 48), " ");
    EXPECT_EQ(console.machine().screen().cursor(), (CursorPosition{48, 19}));
    // Twenty characters at 19 bytes each, and below at 110 ms each.
    EXPECT_EQ(console.outputBytes().size(), 380u);
    EXPECT_EQ(console.virtualTimeMs(), 2200);
}

TEST(Captions, TheTitleCaptionTakes2400MsAndShowsInTheCurrentColour) {
    HeadlessConsole console;
    console.writeText("\x1B[1;34m");
    // Drops the colour sequence from the records, so that the 150 bytes below are 30 characters at
    // 5 bytes each.
    console.clearRecords();
    console.moveCursor(26, 15);
    typeSlowly(console, "zem application generator v1.0");
    EXPECT_EQ(test_support::screenText(console.machine(), 15, 26, 55), "zem application generator v1.0");
    EXPECT_EQ(test_support::attributeAt(console.machine(), 40, 15), 0x09);
    EXPECT_EQ(console.virtualTimeMs(), 2400);
    EXPECT_EQ(console.outputBytes().size(), 150u);
}

// Column 2 is checked as well, so a bar left beside the typed space would show.
TEST(Captions, ASpaceLeavesItsCellBlank) {
    HeadlessConsole console;
    console.moveCursor(1, 1);
    typeWithSpinner(console, " ");
    EXPECT_EQ(test_support::screenText(console.machine(), 1, 1, 2), "  ");
}

}  // namespace
}  // namespace zem
