// The screen and keys on a terminal that answers as a measured one does, in virtual time: how
// the answers choose the colour mode and the encoding, what the end puts back, answers that
// come late or in pieces over a slow line, and typed text that looks like an answer.

#include "testbed/answering_terminals.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "machine/text_machine.h"
#include "support/case_names.h"
#include "support/test_pipe.h"
#include "terminal/session.h"
#include "testbed/terminal_answerer.h"

namespace zem {
namespace {

using std::chrono::milliseconds;
using test_support::TestPipe;
using testbed::AnsweringTerminal;
using testbed::answersTo;
using testbed::reportedColour;

// The terminal's two pipes, the screen and keys on them, and the machine they show.
class AnsweringTerminalRun {
public:
    explicit AnsweringTerminalRun(const AnsweringTerminal& terminal, TextEncoding locale = TextEncoding::utf8,
                                  std::optional<TextEncoding> chosen = std::nullopt,
                                  std::span<const DescribedKey> describedKeys = {})
        : terminal_(terminal),
          session_({.outputFd = output_.writeEnd(),
                    .keyboardFd = input_.readEnd(),
                    .chosenEncoding = chosen,
                    .localeEncoding = locale,
                    .environment = {.term = std::string(terminal.term),
                                    .colorTerm = std::string(terminal.colorTerm),
                                    .termProgram = std::string(terminal.termProgram),
                                    .vteVersion = std::string(terminal.vteVersion)}},
                   signals_, describedKeys),
          screen_(session_.screen()),
          keys_(session_.keys()) {
        screen_.start(milliseconds(0));
        questions_ = output_.readAvailable();
    }

    const std::string& questions() const { return questions_; }
    std::string answers() const { return answersTo(terminal_, questions_); }
    TextMachine& machine() { return machine_; }
    std::vector<std::uint8_t> keys() {
        std::vector<std::uint8_t> keys;
        while (!machine_.keyboard().empty()) keys.push_back(machine_.keyboard().pop());
        return keys;
    }

    // The terminal sends `bytes` at `time`, and they are read then.
    void sends(const std::string& bytes, milliseconds time) {
        ASSERT_TRUE(input_.write(bytes));
        keys_.read(time, machine_.keyboard());
    }
    // The wait loop looks at the time: held keys may settle.
    void looksAt(milliseconds time) { keys_.giveDueKeys(time, false, machine_.keyboard()); }
    // What a wait at `time` draws.
    std::string frameAt(milliseconds time) {
        screen_.beforeWait(machine_, time, WaitKind::delay);
        return written();
    }
    // What the wait loop shows of its own at `time`, with nothing of the run's to wait for.
    std::string shownAt(milliseconds time) {
        screen_.showDue(machine_, time);
        return written();
    }
    std::string leaveAt(milliseconds time) {
        screen_.leave(machine_, time);
        return written();
    }

private:
    // What the screen has made goes out as the wait loop would send it, a write at a time.
    std::string written() {
        std::string out;
        while (screen_.waits().descriptor >= 0) {
            screen_.writeReady();
            out += output_.readAvailable();
        }
        return out + output_.readAvailable();
    }

    AnsweringTerminal terminal_;
    TestPipe output_;
    TestPipe input_;
    SignalInbox signals_;
    TextMachine machine_;
    TerminalSession session_;
    OutputSink& screen_;
    KeySource& keys_;
    std::string questions_;
};

enum class Cells : std::uint8_t { paletteSet, linuxPaletteSet, directColour, fixedColours };

// How a frame colours the cells: the palette set and indexed colours, colours of their own, or the
// terminal's fixed 16 or 256.
Cells cellsIn(const std::string& frame) {
    if (frame.find("\x1B]4;0;#") != std::string::npos) return Cells::paletteSet;
    if (frame.find("\x1B]P0") != std::string::npos) return Cells::linuxPaletteSet;
    if (frame.find("38;2;") != std::string::npos) return Cells::directColour;
    return Cells::fixedColours;
}

// Every entry as the model reports it, as leave() puts it back.
std::string everyEntryPutBack() {
    std::string entries;
    for (int entry = 0; entry < 16; ++entry) {
        entries += "\x1B]4;" + std::to_string(entry) + ";" + reportedColour(entry) + "\x1B\\";
    }
    return entries;
}

struct MeasuredCase {
    AnsweringTerminal terminal;
    Cells cells;
    std::string paletteBack;  // "" where no entry was set
    // Right before the cursor is shown; "" where the run leaves the cursor's style alone.
    std::string cursorBack;

    friend void PrintTo(const MeasuredCase& c, std::ostream* os) { *os << c.terminal.what; }
};

const MeasuredCase MeasuredCases[] = {
    {testbed::Xterm, Cells::paletteSet, everyEntryPutBack(), "\x1B[2 q\x1B[?12l"},
    {testbed::Konsole, Cells::directColour, "", "\x1B[0 q"},
    {testbed::Kitty, Cells::paletteSet, everyEntryPutBack(), "\x1B[0 q"},
    {testbed::Qterminal, Cells::directColour, "", ""},
    {testbed::Vte, Cells::paletteSet, everyEntryPutBack(), "\x1B[0 q"},
    {testbed::Alacritty, Cells::paletteSet, everyEntryPutBack(), "\x1B[0 q"},
    {testbed::Zutty, Cells::directColour, "", "\x1B[0 q"},
    {testbed::RxvtUnicode, Cells::paletteSet, everyEntryPutBack(), ""},
    {testbed::TmuxPane, Cells::paletteSet, "\x1B]104\x1B\\", "\x1B[0 q"},
    {testbed::GnuScreen, Cells::fixedColours, "", ""},
    {testbed::LinuxConsole, Cells::linuxPaletteSet, "\x1B]R", "\x1B[0 q"},
    {testbed::Pterm, Cells::linuxPaletteSet, "\x1B]R", "\x1B[0 q"},
    {testbed::St, Cells::paletteSet, everyEntryPutBack(), "\x1B[0 q"},
    {testbed::Terminology, Cells::directColour, "", "\x1B[0 q"},
};

class MeasuredTerminal : public ::testing::TestWithParam<MeasuredCase> {};

TEST_P(MeasuredTerminal, GetsTheModeItShowsAndHasWhatItReportedPutBack) {
    const MeasuredCase& c = GetParam();
    AnsweringTerminalRun run(c.terminal);
    run.sends(run.answers(), milliseconds(2));
    const std::string frame = run.frameAt(milliseconds(3));
    EXPECT_EQ(cellsIn(frame), c.cells) << "drawn at once, every answer in";
    EXPECT_TRUE(run.keys().empty()) << "no answer is a key";
    const std::string leave = run.leaveAt(milliseconds(4));
    const bool styleChanged = !c.cursorBack.empty();
    EXPECT_EQ(frame.find("\x1B[3 q") != std::string::npos, styleChanged) << "the underline only where it goes back";
    EXPECT_EQ(leave.find(" q") != std::string::npos, styleChanged);
    EXPECT_EQ(run.questions().find("\x1B]") != std::string::npos, c.terminal.term != "linux")
        << "no string query where it would show as text";
    if (c.paletteBack.empty()) {
        EXPECT_EQ(leave.find("\x1B]4;"), std::string::npos);
        EXPECT_EQ(leave.find("\x1B]104"), std::string::npos);
    } else {
        EXPECT_NE(leave.find(c.paletteBack), std::string::npos);
    }
    EXPECT_TRUE(leave.ends_with(c.cursorBack + "\x1B[?25h")) << leave.substr(leave.size() - 20);
}

INSTANTIATE_TEST_SUITE_P(Terminals, MeasuredTerminal, ::testing::ValuesIn(MeasuredCases),
                         [](const ::testing::TestParamInfo<MeasuredCase>& p) {
                             return test_support::caseName(p.param.terminal.what);
                         });

// The entries each OSC 4 of a frame sets, in order.
std::vector<int> entriesPerPaletteSet(const std::string& frame) {
    std::vector<int> counts;
    for (std::size_t at = frame.find("\x1B]4;"); at != std::string::npos; at = frame.find("\x1B]4;", at + 1)) {
        const std::size_t end = frame.find("\x1B\\", at);
        const std::string set = frame.substr(at, end - at);
        int entries = 0;
        for (std::size_t colour = set.find(";#"); colour != std::string::npos; colour = set.find(";#", colour + 1)) {
            ++entries;
        }
        counts.push_back(entries);
    }
    return counts;
}

struct PaletteSetCase {
    AnsweringTerminal terminal;
    int mostEntries;

    friend void PrintTo(const PaletteSetCase& c, std::ostream* os) { *os << c.terminal.what; }
};

// st applies only the first entry of a set of several; the vte crate's parser drops a set of
// more than seven entries whose count is even.
const PaletteSetCase PaletteSetCases[] = {
    {testbed::St, 1},
    {testbed::Xterm, 7},
    {testbed::Alacritty, 7},
};

class PaletteSets : public ::testing::TestWithParam<PaletteSetCase> {};

TEST_P(PaletteSets, SetNoMoreEntriesThanTheTerminalTakes) {
    const PaletteSetCase& c = GetParam();
    AnsweringTerminalRun run(c.terminal);
    run.sends(run.answers(), milliseconds(2));
    const std::vector<int> counts = entriesPerPaletteSet(run.frameAt(milliseconds(3)));
    int entries = 0;
    for (const int count : counts) {
        EXPECT_GE(count, 1);
        EXPECT_LE(count, c.mostEntries);
        entries += count;
    }
    EXPECT_EQ(entries, 16) << "the whole palette, in " << counts.size() << " sets";
    EXPECT_EQ(counts.front(), c.mostEntries) << "as many as it takes in each";
}

INSTANTIATE_TEST_SUITE_P(Terminals, PaletteSets, ::testing::ValuesIn(PaletteSetCases),
                         [](const ::testing::TestParamInfo<PaletteSetCase>& p) {
                             return test_support::caseName(p.param.terminal.what);
                         });

// The terminal's own description, where it has one: xterm's says ESC O A is Up.
const std::vector<DescribedKey> XtermDescription = {{"\x1BOA", NamedKey::up}, {"\x1B[3~", NamedKey::deleteKey}};

struct DialectCase {
    const char* what;
    AnsweringTerminal terminal;
    std::string sent;
    std::vector<std::uint8_t> keys;

    friend void PrintTo(const DialectCase& c, std::ostream* os) { *os << c.what; }
};

const DialectCase DialectCases[] = {
    {"pterm: Ctrl+Up in the other mode's form, against the description", testbed::Pterm, "\x1BOA", {0x00, 0x8D}},
    {"pterm: Ctrl+Left", testbed::Pterm, "\x1BOD", {0x00, 0x73}},
    {"pterm: Up in the normal mode", testbed::Pterm, "\x1B[A", {0x00, 0x48}},
    {"pterm: Alt+Ctrl+Down", testbed::Pterm, "\x1B\x1BOB", {0x00, 0xA0}},
    {"xterm: ESC O A is Up as its description says", testbed::Xterm, "\x1BOA", {0x00, 0x48}},
    {"st: Insert outside keypad-transmit mode", testbed::St, "\x1B[4h", {0x00, 0x52}},
    {"st: Delete outside keypad-transmit mode", testbed::St, "\x1B[P", {0x00, 0x53}},
    {"st: Ctrl+Insert", testbed::St, "\x1B[L", {0x00, 0x92}},
    {"st: Ctrl+Delete", testbed::St, "\x1B[M", {0x00, 0x93}},
    {"st: Shift+Delete", testbed::St, "\x1B[2K", {0x00, 0x53}},
    {"st: Delete in keypad-transmit mode", testbed::St, "\x1B[3~", {0x00, 0x53}},
    {"xterm: ESC [ P is F1", testbed::Xterm, "\x1B[P", {0x00, 0x3B}},
    {"konsole: ESC [ 4 h is no key", testbed::Konsole, "\x1B[4h", {}},
};

class KeyDialects : public ::testing::TestWithParam<DialectCase> {};

TEST_P(KeyDialects, TheTerminalsOwnFormsGiveTheirKeys) {
    const DialectCase& c = GetParam();
    AnsweringTerminalRun run(c.terminal, TextEncoding::utf8, std::nullopt, XtermDescription);
    run.sends(run.answers(), milliseconds(2));
    run.sends(c.sent, milliseconds(10));
    run.looksAt(milliseconds(200));
    EXPECT_EQ(run.keys(), c.keys);
}

TEST_P(KeyDialects, TheTerminalsOwnFormsTypedAheadOfTheAnswersToo) {
    const DialectCase& c = GetParam();
    AnsweringTerminalRun run(c.terminal, TextEncoding::utf8, std::nullopt, XtermDescription);
    run.sends(c.sent + run.answers(), milliseconds(2));
    run.looksAt(milliseconds(200));
    EXPECT_EQ(run.keys(), c.keys);
}

INSTANTIATE_TEST_SUITE_P(Terminals, KeyDialects, ::testing::ValuesIn(DialectCases),
                         test_support::NamedAfter<&DialectCase::what>{});

// xterm's answers over a slow line: each piece `bytes` long, `gap` after the last.
struct SlowLineCase {
    const char* what;
    milliseconds firstArrives;
    std::size_t pieceBytes;
    milliseconds gap;

    friend void PrintTo(const SlowLineCase& c, std::ostream* os) { *os << c.what; }
};

const SlowLineCase SlowLineCases[] = {
    {"all at once after 400 ms", milliseconds(400), 100000, milliseconds(0)},
    {"in 7-byte pieces 60 ms apart", milliseconds(400), 7, milliseconds(60)},
    {"a byte at a time 10 ms apart, as at 1000 baud", milliseconds(301), 1, milliseconds(10)},
    {"in 7-byte pieces 60 ms apart from 2.5 s", milliseconds(2500), 7, milliseconds(60)},
    {"all at once after 3 s, as over a satellite", milliseconds(3000), 100000, milliseconds(0)},
};

class SlowLine : public ::testing::TestWithParam<SlowLineCase> {};

TEST_P(SlowLine, AnswersAreNoKeysAndThePaletteFollowsThemOnceIn) {
    const SlowLineCase& c = GetParam();
    AnsweringTerminalRun run(testbed::Xterm);
    const std::string answers = run.answers();
    // The run starts on time, with what the environment says.
    EXPECT_EQ(cellsIn(run.frameAt(TerminalSession::AnswerTimeout)), Cells::fixedColours);
    milliseconds time = c.firstArrives;
    for (std::size_t at = 0; at < answers.size(); at += c.pieceBytes) {
        run.looksAt(time - milliseconds(1));
        run.sends(answers.substr(at, c.pieceBytes), time);
        time += c.gap;
    }
    EXPECT_TRUE(run.keys().empty()) << "no piece of an answer is a key";
    EXPECT_EQ(cellsIn(run.shownAt(time)), Cells::paletteSet) << "redrawn once every answer is in";
    const std::string leave = run.leaveAt(time + milliseconds(1));
    EXPECT_NE(leave.find(everyEntryPutBack()), std::string::npos);
    EXPECT_TRUE(leave.ends_with("\x1B[2 q\x1B[?12l\x1B[?25h"));
}

INSTANTIATE_TEST_SUITE_P(Splits, SlowLine, ::testing::ValuesIn(SlowLineCases),
                         test_support::NamedAfter<&SlowLineCase::what>{});

TEST(SlowLine, AnswersNeverCompleteAreGivenUpAndTakenAsTheyAre) {
    AnsweringTerminalRun run(testbed::Xterm);
    const std::string answers = run.answers();
    // Everything but the last answer, the attributes, late; then the line goes quiet.
    const std::string allButLast = answers.substr(0, answers.rfind("\x1B[?64"));
    run.frameAt(TerminalSession::AnswerTimeout);
    run.sends(allButLast, milliseconds(500));
    EXPECT_EQ(run.shownAt(milliseconds(600)), "") << "more is owed: nothing changes yet";
    const milliseconds givenUp = milliseconds(500) + TerminalInquiry::AnswerLimit;
    EXPECT_EQ(cellsIn(run.shownAt(givenUp)), Cells::paletteSet);
    EXPECT_TRUE(run.keys().empty());
}

TEST(SlowLine, APaletteSetBeforeTheNameSaidKonsoleIsStillPutBack) {
    AnsweringTerminalRun run(testbed::Konsole);
    const std::string answers = run.answers();
    const std::size_t name = answers.find("\x1BP>|");
    // Its palette answers in time, its name and the rest late.
    run.sends(answers.substr(0, name), milliseconds(100));
    EXPECT_EQ(cellsIn(run.frameAt(TerminalSession::AnswerTimeout)), Cells::paletteSet);
    run.sends(answers.substr(name), milliseconds(400));
    EXPECT_EQ(cellsIn(run.shownAt(milliseconds(401))), Cells::directColour) << "konsole does not show the sets";
    const std::string leave = run.leaveAt(milliseconds(402));
    EXPECT_NE(leave.find(everyEntryPutBack()), std::string::npos) << "the entries it reported put back";
}

struct TypedTextCase {
    AnsweringTerminal terminal;
    std::string entriesBack;  // entries 1 and 3 as leave() puts them back

    friend void PrintTo(const TypedTextCase& c, std::ostream* os) { *os << c.terminal.what; }
};

const TypedTextCase TypedTextCases[] = {
    {testbed::Xterm, "\x1B]4;1;" + reportedColour(1) + "\x1B\\\x1B]4;2;" + reportedColour(2) + "\x1B\\\x1B]4;3;" +
                         reportedColour(3) + "\x1B\\"},
    {testbed::TmuxPane, "\x1B]104\x1B\\"},
};

class TypedText : public ::testing::TestWithParam<TypedTextCase> {};

TEST_P(TypedText, ShapedLikeAPaletteQueryIsNeverWrittenBack) {
    const TypedTextCase& c = GetParam();
    AnsweringTerminalRun run(c.terminal);
    // Typed while the answers are still to come, ahead of them.
    run.sends("\x1B]4;1;?;3;?\x1B\\", milliseconds(1));
    run.sends(run.answers(), milliseconds(2));
    run.frameAt(milliseconds(3));
    const std::string leave = run.leaveAt(milliseconds(4));
    EXPECT_EQ(leave.find(";?"), std::string::npos) << "no query goes out";
    EXPECT_NE(leave.find(c.entriesBack), std::string::npos) << "entries 1 and 3 are put back";
}

INSTANTIATE_TEST_SUITE_P(Terminals, TypedText, ::testing::ValuesIn(TypedTextCases),
                         [](const ::testing::TestParamInfo<TypedTextCase>& p) {
                             return test_support::caseName(p.param.terminal.what);
                         });

// A screen with code page 437's é (82h), CSI's byte (9Bh) and a full block (DBh) at its top left.
// On the second row: a notice the terminal is shown may lie over the first.
void showCharacters(TextMachine& machine) {
    const Cell cells[] = {{0x82, 0x07}, {0x9B, 0x07}, {0xDB, 0x07}};
    machine.putCells(1, 2, 3, 2, cells);
}

struct EncodingCase {
    const char* what;
    AnsweringTerminal terminal;
    TextEncoding locale;
    std::optional<TextEncoding> chosen;
    std::string glyphs;  // the three characters as drawn

    friend void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.what; }
};

AnsweringTerminal silentAboutTheCursor(AnsweringTerminal terminal) {
    terminal.reportsCursor = false;
    return terminal;
}

const EncodingCase EncodingCases[] = {
    {"a UTF-8 terminal in a locale that is not", testbed::Xterm, TextEncoding::singleByte, std::nullopt,
     "\xC3\xA9\xC2\xA2\xE2\x96\x88"},
    {"a terminal of one byte a cell in a UTF-8 locale", testbed::xtermOfOneByte(), TextEncoding::utf8, std::nullopt,
     "ec\xDB"},
    {"no report: the locale's", silentAboutTheCursor(testbed::Xterm), TextEncoding::singleByte, std::nullopt, "ec\xDB"},
    {"code page 437 by hand", testbed::Xterm, TextEncoding::utf8, TextEncoding::codePage437, "\x82\x9B\xDB"},
    {"the Linux console in UTF-8 in the C locale", testbed::LinuxConsole, TextEncoding::singleByte, std::nullopt,
     "\xC3\xA9\xC2\xA2\xE2\x96\x88"},
    {"UTF-8 by hand", testbed::xtermOfOneByte(), TextEncoding::singleByte, TextEncoding::utf8,
     "\xC3\xA9\xC2\xA2\xE2\x96\x88"},
    // é is of ambiguous width: a probe of it would have moved two cells, as a one-byte one does.
    {"UTF-8 with ambiguous characters wide", testbed::xtermOfWideAmbiguous(), TextEncoding::utf8, std::nullopt,
     "\xC3\xA9\xC2\xA2\xE2\x96\x88"},
};

class TerminalEncoding : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(TerminalEncoding, IsWhatTheTerminalSaysUnlessTheCommandLineSays) {
    const EncodingCase& c = GetParam();
    AnsweringTerminalRun run(c.terminal, c.locale, c.chosen);
    EXPECT_EQ(run.questions().find("\x1B[6n") != std::string::npos, !c.chosen) << "asked only where not said";
    showCharacters(run.machine());
    run.sends(run.answers(), milliseconds(2));
    const std::string frame = run.frameAt(milliseconds(3));
    EXPECT_NE(frame.find(c.glyphs), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Encodings, TerminalEncoding, ::testing::ValuesIn(EncodingCases),
                         test_support::NamedAfter<&EncodingCase::what>{});

struct TypedKeysCase {
    const char* what;
    AnsweringTerminal terminal;
    TextEncoding locale;
    std::vector<std::uint8_t> keys;

    friend void PrintTo(const TypedKeysCase& c, std::ostream* os) { *os << c.what; }
};

const TypedKeysCase TypedKeysCases[] = {
    {"UTF-8 in the C locale", testbed::Xterm, TextEncoding::singleByte, {0x82, 'x', 0x82}},
    {"UTF-8 with ambiguous characters wide", testbed::xtermOfWideAmbiguous(), TextEncoding::utf8, {0x82, 'x', 0x82}},
    // Eterm draws one byte a cell and sends its keys in UTF-8.
    {"one byte a cell in a UTF-8 locale", testbed::xtermOfOneByte(), TextEncoding::utf8, {0x82, 'x', 0x82}},
};

class TypedKeys : public ::testing::TestWithParam<TypedKeysCase> {};

TEST_P(TypedKeys, AreDecodedAsTheTerminalSaysItEncodesThoseTypedAheadToo) {
    const TypedKeysCase& c = GetParam();
    AnsweringTerminalRun run(c.terminal, c.locale);
    run.sends("\xC3\xA9", milliseconds(1));
    EXPECT_TRUE(run.keys().empty()) << "no key before the terminal has said";
    run.sends("x" + run.answers(), milliseconds(2));
    run.sends("\xC3\xA9", milliseconds(10));
    EXPECT_EQ(run.keys(), c.keys);
}

INSTANTIATE_TEST_SUITE_P(Encodings, TypedKeys, ::testing::ValuesIn(TypedKeysCases),
                         test_support::NamedAfter<&TypedKeysCase::what>{});

TEST(TypedKeys, AsManyAsTheBoundBeforeTheTerminalHasSaidComeAtOnce) {
    AnsweringTerminalRun run(testbed::Xterm, TextEncoding::singleByte);
    const std::string pasted(KeyIntake::MaxBytesBeforeEncoding, 'a');
    run.sends(pasted, milliseconds(1));
    // A read takes no more than the keyboard could hold the keys of: the rest on the next ones.
    for (int read = 0; read < 2; ++read) run.looksAt(milliseconds(1));
    EXPECT_EQ(run.keys().size(), pasted.size()) << "kept no longer, in the locale's encoding";
    // A9h is a character of one byte a cell, and no character of UTF-8.
    run.sends(run.answers() + "\xA9", milliseconds(2));
    EXPECT_EQ(run.keys(), (std::vector<std::uint8_t>{0xA9})) << "decoded as they were begun";
}

TEST(TypedKeys, ComeOnceTheAnswersAreGivenUpWhereTheTerminalSaysNothing) {
    AnsweringTerminalRun run(testbed::Xterm, TextEncoding::singleByte);
    run.sends("\xA9", milliseconds(1));
    run.looksAt(milliseconds(1) + TerminalInquiry::AnswerLimit);
    EXPECT_EQ(run.keys(), (std::vector<std::uint8_t>{0xA9})) << "in the locale's encoding";
}

TEST(CursorReport, IsAKeyWhereItCouldBeNoAnswer) {
    AnsweringTerminalRun run(testbed::Xterm);
    // xterm's Ctrl+F3 while the probe's report is owed: a report of row 1, not the probe's row.
    run.sends("\x1B[1;5R", milliseconds(1));
    run.sends(run.answers(), milliseconds(2));
    EXPECT_EQ(run.keys(), (std::vector<std::uint8_t>{0x00, 0x60}));
}

// Alt+P and Alt+] send ESC P and ESC ], as a terminal begins its string answers: typed while the
// answers are owed, they and what follows them are the keys they were, in order, and the answers
// still choose the mode when they come.
struct AltStringCase {
    const char* what;
    std::vector<std::pair<std::string, milliseconds>> typed;
    std::optional<milliseconds> answersAt;  // none: the terminal answers nothing
    std::vector<std::uint8_t> keys;

    friend void PrintTo(const AltStringCase& c, std::ostream* os) { *os << c.what; }
};

const AltStringCase AltStringCases[] = {
    {"Alt+P then abc, the answers 1.5 s late",
     {{"\x1BP", milliseconds(500)}, {"abc", milliseconds(600)}},
     milliseconds(1500),
     {0x00, 0x19, 'a', 'b', 'c'}},
    // Alt+] has no key byte of the BIOS's: what follows it is kept.
    {"Alt+] then abc, the answers 1.5 s late",
     {{"\x1B]", milliseconds(500)}, {"abc", milliseconds(600)}},
     milliseconds(1500),
     {'a', 'b', 'c'}},
    {"Alt+P alone, the answers 1.5 s late", {{"\x1BP", milliseconds(500)}}, milliseconds(1500), {0x00, 0x19}},
    {"Alt+P then Enter",
     {{"\x1BP", milliseconds(500)}, {"\r", milliseconds(600)}},
     milliseconds(1500),
     {0x00, 0x19, '\r'}},
    {"Alt+P alone, no answer ever", {{"\x1BP", milliseconds(500)}}, std::nullopt, {0x00, 0x19}},
};

class AltString : public ::testing::TestWithParam<AltStringCase> {};

TEST_P(AltString, IsTheKeysItWasAndTheAnswersStillCount) {
    const AltStringCase& c = GetParam();
    AnsweringTerminalRun run(testbed::Xterm);
    const std::string answers = run.answers();
    EXPECT_EQ(cellsIn(run.frameAt(TerminalSession::AnswerTimeout)), Cells::fixedColours);
    for (const auto& [bytes, time] : c.typed) {
        run.looksAt(time - milliseconds(1));
        run.sends(bytes, time);
    }
    milliseconds end = milliseconds(600) + TerminalInquiry::AnswerLimit + milliseconds(100);
    if (c.answersAt) {
        run.looksAt(*c.answersAt - milliseconds(1));
        run.sends(answers, *c.answersAt);
        end = *c.answersAt + milliseconds(100);
    }
    run.looksAt(end);
    EXPECT_EQ(run.keys(), c.keys);
    if (c.answersAt) {
        EXPECT_EQ(cellsIn(run.shownAt(end + milliseconds(1))), Cells::paletteSet) << "the answers were taken";
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, AltString, ::testing::ValuesIn(AltStringCases),
                         test_support::NamedAfter<&AltStringCase::what>{});

// A terminal that draws the pictures' blocks and lines two cells wide cannot show the picture
// lined up: the applicant is told so at the top left, and nowhere else.
TEST(AmbiguousWidth, AWideTerminalIsToldWhyThePictureCannotLineUp) {
    constexpr std::string_view Notice = "zemapp needs ambiguous-width characters narrow";
    for (const auto& [terminal, told] :
         {std::pair{testbed::xtermOfWideAmbiguous(), true}, std::pair{testbed::Xterm, false},
          std::pair{testbed::xtermOfOneByte(), false}}) {
        AnsweringTerminalRun run(terminal);
        run.sends(run.answers(), milliseconds(2));
        const std::string frame = run.frameAt(milliseconds(3));
        EXPECT_EQ(frame.find(Notice) != std::string::npos, told) << terminal.what;
    }
}

// At the end the palette goes back to the terminal's own; where the terminal draws 38;2 colours as
// they are, the last picture is first drawn in them, so that it keeps the run's colours.
TEST(EndOfRun, APaletteTerminalWithDirectColourKeepsTheLastPictureInTheRunsColours) {
    for (const auto& [terminal, redrawn] : {std::pair{testbed::Xterm, true}, std::pair{testbed::RxvtUnicode, false}}) {
        AnsweringTerminalRun run(terminal);
        const Cell grey{'#', 0x07};
        run.machine().putCells(1, 3, 1, 3, &grey);
        run.sends(run.answers(), milliseconds(2));
        ASSERT_EQ(cellsIn(run.frameAt(milliseconds(3))), Cells::paletteSet) << terminal.what;
        const std::string leave = run.leaveAt(milliseconds(4));
        const std::size_t picture = leave.find("38;2;170;170;170");
        const std::size_t paletteBack = leave.find("\x1B]4;0;");
        ASSERT_NE(paletteBack, std::string::npos) << terminal.what;
        EXPECT_EQ(picture != std::string::npos && picture < paletteBack, redrawn) << terminal.what;
    }
}

}  // namespace
}  // namespace zem
