// Whole runs of the script on the headless console: the file, the time, the screen and the
// console state along the way.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "appfile/banner.h"
#include "effects/palette.h"
#include "support/headless_run.h"
#include "support/screen_text.h"

namespace zem {
namespace {

using test_support::attributeAt;
using test_support::HeadlessRun;
using test_support::screenText;

// The labels as the file spells them, in the order of the run.
const char* const PersonalLabels[] = {
    "handle     : ", "abbrev     : ", "sex        : ", "real name  : ", "voice #    : ",
    "data #     : ", "city, state: ", "country    : ", "age        : ", "years bbs  : ",
    "affils     : ", "cpu type   : ", "viedo card : ", "modem      : "};
const char* const OtherLabels[] = {"program?   : ", "languages  : ", "run a bbs? : ", "name of bbs: ",
                                   "bbs number : ", "position   : ", "years doing: ", "takes me   : "};

std::string bannerOnDisk() {
    std::string text;
    for (const std::string_view line : BannerLines) {
        text += line.substr(0, line.size() - 1);
        text += "\r\n";
    }
    return text;
}

// The file for the given answers (as recorded, LF already CR LF), built line by line.
std::string expectedFile(const std::vector<std::string>& answers) {
    std::string file = bannerOnDisk() + "\r\n--( personal information )" + std::string(50, '-');
    std::size_t a = 0;
    for (const char* label : PersonalLabels) file += "\r\n" + std::string(label) + answers[a++];
    file += "\r\n\r\n--( other information )" + std::string(53, '-');
    for (const char* label : OtherLabels) file += "\r\n" + std::string(label) + answers[a++];
    file += "\r\n\r\n--( additional comments )" + std::string(51, '-');
    for (int line = 0; line < 5; ++line) file += "\r\n" + answers[a++];
    return file;
}

TEST(WholeRun, EveryAnswerEmptyGivesThe1131ByteFileIn14568Ms) {
    HeadlessRun run("");
    const RunOutcome outcome = run.performAll();
    EXPECT_EQ(outcome.kind, RunOutcome::Kind::complete);
    const std::string file = run.file();
    EXPECT_EQ(file.size(), 1131u);
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 42) << "43 lines, the last without an end";
    EXPECT_EQ(file, expectedFile(std::vector<std::string>(27)));
    EXPECT_EQ(file.substr(file.size() - 10), "\r\n\r\n\r\n\r\n\r\n");
    EXPECT_EQ(run.console.virtualTimeMs(), 14568);
    EXPECT_EQ(run.console.keysLeft(), 0u);
}

TEST(WholeRun, TheWorkedExample) {
    std::string keys = " ";  // ends the title wait
    keys += "quilk\bl\r";
    keys += "qu\r";
    keys += "\r";
    const std::vector<std::string> rest = {
        "Alice Example", "555-0100", "555-0199", "Springfield", "USA", "19", "3",     "none",       "486dx2", "vga",
        "14400",         "y",        "c, asm",   "n",           "",    "",   "coder", "four years", "a week"};
    for (const std::string& answer : rest) keys += answer + "\r";
    keys += "why not\r";
    keys += "ok\b\b\r";
    keys += "\r\r";
    keys += "bye\r";
    HeadlessRun run(keys);
    EXPECT_EQ(run.performAll().kind, RunOutcome::Kind::complete);

    std::vector<std::string> answers = {"quilk\bl", "qu", ""};
    answers.insert(answers.end(), rest.begin(), rest.end());
    answers.insert(answers.end(), {"why not", "ok\b\b", "", "", "bye"});
    const std::string file = run.file();
    EXPECT_EQ(file, expectedFile(answers));
    EXPECT_EQ(file.back(), 'e') << "the last byte recorded is the file's last";
    // The size rule: 1131, plus every recorded byte, plus one for each LF among them (none here).
    std::size_t recorded = 0;
    for (const std::string& answer : answers) recorded += answer.size();
    EXPECT_EQ(file.size(), 1131 + recorded);
}

TEST(WholeRun, ALineFeedInAnAnswerGivesTheFileOneLineMore) {
    HeadlessRun run(" a\nb\r");
    run.performAll();
    std::vector<std::string> answers(27);
    answers[0] = "a\r\nb";
    EXPECT_EQ(run.file(), expectedFile(answers));
    EXPECT_EQ(run.file().size(), 1131u + 3u + 1u);
}

TEST(WholeRun, AnExtendedKeyAtTheTitleLeavesItsScanCodeToTheHandle) {
    HeadlessRun run(std::string("\0Hi\r", 4));
    run.performAll();
    std::vector<std::string> answers(27);
    answers[0] = "Hi";
    EXPECT_EQ(run.file(), expectedFile(answers));
}

TEST(WholeRun, TheScreenAtTheEnd) {
    HeadlessRun run("");
    run.performAll();
    const TextMachine& machine = run.console.machine();
    EXPECT_EQ(screenText(machine, 19, 28, 47), "APPLICATION COMPLETE");
    EXPECT_EQ(attributeAt(machine, 28, 19), 0x08) << "the caption shows in the markers' dark grey";
    EXPECT_EQ(screenText(machine, 19, 1, 27), std::string(27, ' '));
    EXPECT_EQ(screenText(machine, 19, 48, 80), std::string(33, ' '));
    EXPECT_EQ(screenText(machine, 20), std::string(80, ' '));
    EXPECT_EQ(machine.screen().cursor(), (CursorPosition{1, 20}));
    EXPECT_EQ(machine.screen().cursorShape(), CursorShape::normal);
    EXPECT_EQ(machine.standardOutputAttribute(), 0x07);
    for (int row = 1; row <= 17; ++row) {
        for (int column = 16; column <= 62; ++column) {
            const Cell& drawn = CompletionPicture.cells[(row - 1) * 47 + (column - 16)];
            ASSERT_EQ(machine.screen().cell(column, row), drawn) << column << "," << row;
        }
    }
    for (std::int16_t colour = 0; colour < 16; ++colour) {
        const RgbTriple& s = run.run.snapshot.colours[static_cast<std::size_t>(colour)];
        EXPECT_EQ(machine.dac().colour(dacIndexForColour(colour)), (DacColour{s.red, s.green, s.blue}));
    }
    const std::string tail(run.console.outputBytes().end() - 7, run.console.outputBytes().end());
    EXPECT_EQ(tail, "E\r\n\x1B[0m");
}

TEST(WholeRun, WaitsStepByStep) {
    HeadlessRun run("");
    struct Case {
        std::size_t step;
        std::int64_t milliseconds;
    };
    const Case cases[] = {{4, 1381}, {8, 1381},  {10, 2400}, {12, 901},  {15, 1381},
                          {41, 901}, {44, 1381}, {51, 901},  {56, 1741}, {58, 2200}};
    std::size_t done = 0;
    for (const Case c : cases) {
        run.performSteps(done + 1, c.step - 1);
        const std::int64_t before = run.console.virtualTimeMs();
        run.performSteps(c.step, c.step);
        done = c.step;
        EXPECT_EQ(run.console.virtualTimeMs() - before, c.milliseconds) << "step " << c.step;
    }
}

TEST(WholeRun, TheCursorShapeAlongTheRun) {
    HeadlessRun run("");
    std::vector<std::size_t> hiddenAfter;
    for (std::size_t step = 1; step <= GeneratorStepCount; ++step) {
        run.performSteps(step, step);
        if (run.console.machine().screen().cursorShape() == CursorShape::hidden) hiddenAfter.push_back(step);
    }
    std::vector<std::size_t> expected;
    for (std::size_t step = 3; step <= 15; ++step) expected.push_back(step);
    for (std::size_t step = 40; step <= 44; ++step) expected.push_back(step);
    for (std::size_t step = 54; step <= 58; ++step) expected.push_back(step);
    EXPECT_EQ(hiddenAfter, expected);
}

TEST(WholeRun, TheTitleSceneInColourTextMode) {
    HeadlessRun run("");
    run.performSteps(1, 6);
    const TextMachine& machine = run.console.machine();
    EXPECT_EQ(machine.screen().cursorShape(), CursorShape::hidden);
    EXPECT_EQ(machine.dac().colour(63), (DacColour{45, 45, 45})) << "still grey: the mode step changed nothing";
    run.performSteps(7, 10);
    EXPECT_EQ(screenText(machine, 15, 26, 55), "zem application generator v1.0");
    EXPECT_EQ(attributeAt(machine, 26, 15), 0x07) << "standard output's colour as the program found it";
    EXPECT_EQ(machine.screen().cursor(), (CursorPosition{56, 15}));
    for (const int row : {1, 25}) {
        EXPECT_EQ(screenText(machine, row), std::string(80, ' '));
        EXPECT_EQ(attributeAt(machine, 40, row), machine.consoleAttribute());
    }
}

TEST(WholeRun, StartedInAnotherModeTheTitleRunsWithTheCursorShown) {
    MachineStart start;
    start.videoMode = 7;
    start.cursorShape = CursorShape::normal;
    HeadlessRun run("", start);
    run.performSteps(1, 5);
    EXPECT_EQ(run.console.machine().screen().cursorShape(), CursorShape::hidden);
    run.performSteps(6, 6);
    const TextMachine& machine = run.console.machine();
    EXPECT_EQ(machine.videoMode(), ColourTextMode);
    EXPECT_EQ(machine.screen().cursorShape(), CursorShape::normal);
    EXPECT_EQ(machine.dac().colour(63), (DacColour{63, 63, 63})) << "the mode set's palette";
    run.performSteps(7, 11);
    EXPECT_EQ(machine.screen().cursorShape(), CursorShape::normal);
    EXPECT_EQ(run.performAll().kind, RunOutcome::Kind::complete);
}

TEST(WholeRun, KeysTypedAheadWaitForTheNextRead) {
    // Everything is typed before the run starts: the title takes one key, the entries the rest.
    HeadlessRun run("xab\rcd\r");
    run.performSteps(1, 17);
    EXPECT_EQ(run.console.keysLeft(), 6u);
    run.performSteps(18, 19);
    EXPECT_EQ(screenText(run.console.machine(), 11, 12, 14), "ab.");
    EXPECT_EQ(screenText(run.console.machine(), 12, 26, 28), "cd.");
}

TEST(WholeRun, TheFileIsEmptyUntilTheBannerAndWholeOnceTheLastEntryEnds) {
    HeadlessRun run(std::string(600, 'x') + "\r");
    run.performSteps(1, 16);
    EXPECT_TRUE(std::filesystem::exists(run.directory / "ZEM.APP"));
    EXPECT_EQ(run.file(), "");
    constexpr std::size_t LastEntryStep = 50;
    run.performSteps(17, LastEntryStep);
    const std::string afterLastEntry = run.file();
    run.performSteps(LastEntryStep + 1, GeneratorStepCount);
    EXPECT_EQ(run.file(), afterLastEntry) << "nothing was held back for the close";
}

TEST(WholeRun, AFileThatCannotBeMadeStopsTheRunBeforeAnythingShows) {
    HeadlessRun run("");
    std::filesystem::create_directory(run.directory / "ZEM.APP");
    const RunOutcome outcome = run.performAll();
    EXPECT_EQ(outcome.kind, RunOutcome::Kind::fileNotCreated);
    EXPECT_EQ(outcome.reason, "Is a directory");
    EXPECT_TRUE(run.console.events().empty()) << "no palette access, no output, no wait";
    EXPECT_EQ(run.console.machine().screen().cursorShape(), CursorShape::normal);
}

TEST(WholeRun, AFileThatFillsUpIsReportedAfterTheWholeRun) {
    HeadlessRun run("");
    std::filesystem::create_symlink("/dev/full", run.directory / "ZEM.APP");
    const RunOutcome outcome = run.performAll();
    EXPECT_EQ(outcome.kind, RunOutcome::Kind::fileIncomplete);
    EXPECT_EQ(outcome.reason, "No space left on device");
    EXPECT_EQ(run.console.virtualTimeMs(), 14568) << "the run goes on as if nothing happened";
    EXPECT_EQ(screenText(run.console.machine(), 19, 28, 47), "APPLICATION COMPLETE");
}

}  // namespace
}  // namespace zem
