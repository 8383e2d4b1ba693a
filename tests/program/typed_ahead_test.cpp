// Keys typed before the program starts (while it is being built, or after `sleep 1; zemapp`)
// wait in the terminal under its line settings as found, in canonical mode. The built program,
// on a pseudo-terminal of its own, takes them as the keys that were pressed wherever those
// settings let that be known, and what the line discipline already did to them stays done.

#include <gtest/gtest.h>
#include <termios.h>

#include <functional>
#include <string>

#include "support/case_names.h"
#include "support/headless_run.h"
#include "support/program_run.h"
#include "support/temp_directory.h"
#include "support/terminal_run.h"

namespace zem {
namespace {

using test_support::HeadlessRun;
using test_support::readWholeFile;
using test_support::TempDirectory;

// Keys by name, as a terminal in its default settings has them.
const std::string CtrlD = "\x04";
const std::string CtrlSpace(1, '\0');
const std::string Erase = "\x7f";
// What the DOS keyboard gives for Ctrl+Space: an extended key.
const std::string DosCtrlSpace("\0\x03", 2);

void keepCarriageReturns(termios& settings) { settings.c_iflag &= ~static_cast<tcflag_t>(ICRNL); }
void turnLineFeedsIntoCarriageReturns(termios& settings) { settings.c_iflag |= INLCR; }

struct TypedAheadCase {
    const char* what;
    std::function<void(termios&)> lineSettings;  // as the shell left them; none: the terminal's own
    std::string typed;                           // before the start, a key a byte
    std::string pressed;                         // the DOS key bytes the run takes for them

    friend void PrintTo(const TypedAheadCase& c, std::ostream* os) { *os << c.what; }
};

class KeysTypedBeforeTheStart : public test_support::BuiltProgramTest,
                                public ::testing::WithParamInterface<TypedAheadCase> {
protected:
    TempDirectory directory;
};

TEST_P(KeysTypedBeforeTheStart, AreTheKeysThatWerePressed) {
    const TypedAheadCase& c = GetParam();
    // Enter for every entry once the program has the terminal, after the keys typed ahead.
    const auto result = test_support::runOnTerminal({.program = program,
                                                     .directory = directory.path(),
                                                     .keys = std::string(27, '\r'),
                                                     .typedBeforeStart = c.typed,
                                                     .lineSettings = c.lineSettings});
    EXPECT_EQ(result.exitStatus, 0);
    HeadlessRun expected(c.pressed);
    expected.performAll();
    EXPECT_EQ(readWholeFile(directory / "ZEM.APP"), expected.file());
    EXPECT_TRUE(result.modesAsFound);
}

// The title takes the first key; then the handle (long), the abbreviation (three characters)
// and the other entries.
INSTANTIATE_TEST_SUITE_P(
    LineSettings, KeysTypedBeforeTheStart,
    ::testing::Values(TypedAheadCase{"Enter ends each entry", {}, "xab\rcd\r", "xab\rcd\r"},
                      TypedAheadCase{"a line not yet ended", {}, "xab", "xab"},
                      TypedAheadCase{"Ctrl D after characters", {}, "xab" + CtrlD + "cd\r", "xab" + CtrlD + "cd\r"},
                      TypedAheadCase{"Ctrl D on a line of its own", {}, "x\r" + CtrlD + "e\r", "x\r" + CtrlD + "e\r"},
                      TypedAheadCase{"Ctrl Space", {}, "xa" + CtrlSpace + "b\r", "xa" + DosCtrlSpace + "b\r"},
                      // The line discipline erased the character before: neither can be recorded.
                      TypedAheadCase{"an erase the terminal applied", {}, "xabc" + Erase + "\r", "xab\r"},
                      // Where CR is not turned into LF, Ctrl J is a line feed and Enter is Enter.
                      TypedAheadCase{"settings that keep CR", keepCarriageReturns, "xab\rcd\n", "xab\rcd\n"},
                      // CR and LF swapped by the settings cannot be told apart: they stay as they came.
                      TypedAheadCase{"settings that swap CR and LF", turnLineFeedsIntoCarriageReturns, "xab\r",
                                     "xab\n"}),
    test_support::NamedAfter<&TypedAheadCase::what>{});

}  // namespace
}  // namespace zem
