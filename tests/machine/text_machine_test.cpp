// The emulated machine's screen operations: clear, mode set, cell copy, cursor.

#include <gtest/gtest.h>

#include <vector>

#include "console/headless_console.h"
#include "support/screen_text.h"

namespace zem {
namespace {

using test_support::attributeAt;
using test_support::screenText;

// Builds a start state whose screen is full of # in 07h except for one @ in the given attribute,
// at the cursor. A machine that takes its attribute from any other cell would come up with 07h.
MachineStart startWithAttributeUnderCursor(std::uint8_t attribute, CursorPosition cursor) {
    MachineStart start;
    TextScreen::CellMemory cells;
    cells.fill({'#', 0x07});
    // Columns and rows count from 1 and the cells from 0: column 4 of row 7 is 6 * 80 + 3 = cell
    // 483.
    cells[static_cast<std::size_t>((cursor.row - 1) * ScreenColumns + cursor.column - 1)] = {'@', attribute};
    start.cells = cells;
    start.cursor = cursor;
    return start;
}

TEST(TextMachine, ClearsInTheAttributeFoundUnderTheCursorAtStartWithoutBlink) {
    HeadlessConsole console({}, startWithAttributeUnderCursor(0x9E, {4, 7}));
    // 9Eh is yellow on blue with the blink bit 80h set; dropping that bit leaves 1Eh.
    EXPECT_EQ(console.machine().consoleAttribute(), 0x1E);
    // Turns standard output red, so that a clear in the wrong one of the two colours would be
    // noticed.
    console.writeText("\x1B[31m");
    console.clearScreen();
    for (const int row : {1, 13, 25}) {
        EXPECT_EQ(screenText(console.machine(), row), std::string(80, ' '));
        EXPECT_EQ(attributeAt(console.machine(), 80, row), 0x1E);
    }
    EXPECT_EQ(console.machine().screen().cursor(), (CursorPosition{1, 1}));
}

TEST(TextMachine, SettingTheModeItIsInChangesNothing) {
    HeadlessConsole console;
    console.moveCursor(10, 10);
    console.writeText("keep");
    console.setCursorShape(CursorShape::hidden);
    // Differs from the default of 42 42 42, so a palette reload would show.
    console.machine().dac().setColour(7, {45, 45, 45});
    console.setTextMode(ColourTextMode);
    EXPECT_EQ(screenText(console.machine(), 10, 10, 13), "keep");
    EXPECT_EQ(console.machine().screen().cursor(), (CursorPosition{14, 10}));
    EXPECT_EQ(console.machine().screen().cursorShape(), CursorShape::hidden);
    EXPECT_EQ(console.machine().dac().colour(7), (RgbTriple{45, 45, 45}));
}

TEST(TextMachine, ARealModeChangeClearsReloadsThePaletteAndShowsTheCursor) {
    MachineStart start = startWithAttributeUnderCursor(0x1E, {1, 1});
    // Without this the mode call would find the machine already in ColourTextMode and change
    // nothing, as in the test above.
    start.videoMode = 7;
    start.cursorShape = CursorShape::hidden;
    HeadlessConsole console({}, start);
    console.machine().dac().setColour(63, {45, 45, 45});
    // Away from the corner, so that the cursor's return to 1,1 can be seen.
    console.moveCursor(40, 12);
    console.setTextMode(ColourTextMode);
    EXPECT_EQ(console.machine().videoMode(), ColourTextMode);
    EXPECT_EQ(screenText(console.machine(), 1), std::string(80, ' '));
    // The console attribute is 1Eh here, taken from the cell under the cursor, yet the mode set
    // blanks with 07h.
    EXPECT_EQ(attributeAt(console.machine(), 1, 1), 0x07) << "the mode set's own blanks";
    EXPECT_EQ(console.machine().dac().colour(63), (RgbTriple{63, 63, 63}));
    EXPECT_EQ(console.machine().screen().cursorShape(), CursorShape::normal);
    EXPECT_EQ(console.machine().screen().cursor(), (CursorPosition{1, 1}));
}

TEST(TextMachine, PutCellsCopiesRowByRowAndLeavesTheCursor) {
    HeadlessConsole console;
    console.moveCursor(5, 5);
    const std::vector<Cell> cells = {{'a', 0x02}, {'b', 0x0A}, {'c', 0x0F}, {'d', 0x78}, {'e', 0x7F}, {'f', 0x22}};
    // The corners are inclusive, left and top before right and bottom: 2 columns by 3 rows need
    // all six cells. Row 26 is off the screen, so e and f are dropped without scrolling.
    console.putCells(79, 24, 80, 26, cells.data());
    EXPECT_EQ(screenText(console.machine(), 24, 79, 80), "ab");
    EXPECT_EQ(screenText(console.machine(), 25, 79, 80), "cd");
    EXPECT_EQ(attributeAt(console.machine(), 80, 25), 0x78);
    EXPECT_EQ(screenText(console.machine(), 23, 79, 80), "  ");
    EXPECT_EQ(console.machine().screen().cursor(), (CursorPosition{5, 5}));
}

TEST(TextMachine, ACursorMoveOffTheScreenIsIgnored) {
    HeadlessConsole console;
    console.moveCursor(3, 4);
    // One position just past each edge, and one off both ways. They are ignored, not pulled back
    // to the edge as the escape sequences do with 99;99.
    for (const CursorPosition off : {CursorPosition{0, 4}, {81, 4}, {3, 0}, {3, 26}, {-1, -1}}) {
        console.moveCursor(off.column, off.row);
        EXPECT_EQ(console.machine().screen().cursor(), (CursorPosition{3, 4}));
    }
}

TEST(HeadlessConsole, KeysComeFromTheScriptThenEnterForEver) {
    // The length is given because a string built from the literal alone would stop at the zero
    // byte, which is a key like any other here.
    HeadlessConsole console(std::string("a\0b", 3));
    EXPECT_EQ(console.readKey(), 'a');
    EXPECT_EQ(console.readKey(), 0x00);
    EXPECT_EQ(console.readKey(), 'b');
    EXPECT_EQ(console.keysLeft(), 0u);
    EXPECT_EQ(console.readKey(), 0x0D);
    EXPECT_EQ(console.readKey(), 0x0D);
}

TEST(HeadlessConsole, WaitsMoveTheVirtualClockAndAreRecordedInOrder) {
    HeadlessConsole console;
    console.delayMs(40);
    console.writeText("x");
    console.delayMs(1);
    console.delayMs(0);
    EXPECT_EQ(console.virtualTimeMs(), 41);
    // The wait of 0 ms leaves no trace: it is missing from this list and from the events, which
    // are wait, output, wait.
    EXPECT_EQ(console.waits(), (std::vector<int>{40, 1}));
    ASSERT_EQ(console.events().size(), 3u);
    EXPECT_EQ(console.events()[1].kind, ConsoleEvent::Kind::output);
}

}  // namespace
}  // namespace zem
