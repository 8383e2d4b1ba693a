// Whole runs of the script on the headless console: the time, the console state along the way,
// and what a file that fails does to the run.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/headless_run.h"
#include "support/screen_text.h"

namespace zem {
namespace {

using test_support::entryStep;
using test_support::HeadlessRun;
using test_support::screenText;
using test_support::StepNumber;
using test_support::stepOf;

// The exact files and screens of whole runs are stored (stored_applications_test.cpp,
// stored_screens_test.cpp); these are the run's timing and the console state along it.

TEST(WholeRun, EveryAnswerEmptyTakesOneKeyAnd14568Ms) {
    // The "x" answers the title. After that the script is empty and the headless console hands out
    // Enter for ever, so each entry ends at once with nothing typed.
    HeadlessRun run("x");
    EXPECT_EQ(run.performAll().kind, RunOutcome::Kind::complete);
    // With no answers recorded, what remains is the fixed text. The byte counts of the next test
    // build on this 1131.
    EXPECT_EQ(run.file().size(), 1131u);
    EXPECT_EQ(run.console.virtualTimeMs(), 14568);
    EXPECT_EQ(run.console.keysLeft(), 0u);
}

TEST(WholeRun, TheFileGrowsByEveryRecordedByteAndOneMoreForEachLineFeed) {
    // 1131 bytes of fixed text; "ab", BS, "c" in the handle, and an LF in the abbreviation.
    HeadlessRun run("xab\bc\ra\nb\r");
    run.performAll();
    // The handle records a, b, the backspace itself and c, which is 4 bytes; the abbreviation
    // records a, LF and b, which is 3. The LF takes a second byte in the file, so the sum is 1139.
    // The title's key and the Enters that end the entries add nothing.
    EXPECT_EQ(run.file().size(), 1131u + 4u + 3u + 1u);
}

TEST(WholeRun, EndsWithALineEndAndAColourResetAfterTheCaption) {
    HeadlessRun run("");
    run.performAll();
    // Seven bytes are the caption's last letter, CR, LF and the four bytes of ESC [ 0 m. The
    // subtraction needs at least that much output, and both calls must refer to the same container
    // for the iterators to form a range.
    const std::string tail(run.console.outputBytes().end() - 7, run.console.outputBytes().end());
    EXPECT_EQ(tail, "E\r\n\x1B[0m");
    EXPECT_EQ(run.console.machine().standardOutputAttribute(), 0x07) << "what comes after shows in the default";
}

TEST(WholeRun, WaitsStepByStep) {
    struct Case {
        StepKind kind;
        int occurrence;
        std::int64_t milliseconds;
    };
    // Ordered as the run reaches them, since one run serves all the cases. The ten waits add up to
    // 14568 ms, the time of the whole run, so a wait added to any other step would show in the
    // total and not here.
    const Case cases[] = {
        {StepKind::fadeToGrey, 1, 1381},      {StepKind::fadeFromBlack, 1, 1381}, {StepKind::typeSlowly, 1, 2400},
        {StepKind::fadeToBlack, 1, 901},      {StepKind::fadeFromBlack, 2, 1381}, {StepKind::fadeToBlack, 2, 901},
        {StepKind::fadeFromBlack, 3, 1381},   {StepKind::fadeToBlack, 3, 901},    {StepKind::fadeFromBlack, 4, 1741},
        {StepKind::typeWithSpinner, 1, 2200},
    };
    HeadlessRun run("");
    for (const Case c : cases) {
        const StepNumber step = stepOf(c.kind, c.occurrence);
        // Stopping just before the step puts the clock reading there, so the difference below is
        // the wait of this one step and not of those leading up to it.
        run.performUntil(step);
        const std::int64_t before = run.console.virtualTimeMs();
        run.performThrough(step);
        EXPECT_EQ(run.console.virtualTimeMs() - before, c.milliseconds) << "step " << step;
    }
}

TEST(WholeRun, TheCursorIsHiddenFromEachHideToTheNextShow) {
    HeadlessRun run("");
    std::vector<StepNumber> hiddenAfter;
    for (StepNumber step = 1; step <= GeneratorStepCount; ++step) {
        // Going one step at a time lets the cursor be sampled after each step, so even a single
        // step that shows or hides it out of turn changes the list.
        run.performThrough(step);
        if (run.console.machine().screen().cursorShape() == CursorShape::hidden) hiddenAfter.push_back(step);
    }
    // The title, the change to the comment form, and the completion up to its caption.
    const std::pair<StepNumber, StepNumber> hidden[] = {
        {stepOf(StepKind::setCursorShape, 1), stepOf(StepKind::fadeFromBlack, 2)},
        {stepOf(StepKind::setCursorShape, 3), stepOf(StepKind::fadeFromBlack, 3)},
        {stepOf(StepKind::setCursorShape, 5), stepOf(StepKind::typeWithSpinner)},
    };
    std::vector<StepNumber> expected;
    // Both ends count: the last step of a pair still leaves the cursor hidden, and it is the step
    // after it that shows it again.
    for (const auto& [first, last] : hidden) {
        for (StepNumber step = first; step <= last; ++step) expected.push_back(step);
    }
    EXPECT_EQ(hiddenAfter, expected);
}

TEST(WholeRun, TheModeStepInColourTextModeLeavesTheGreyPalette) {
    HeadlessRun run("");
    run.performThrough(stepOf(StepKind::setTextMode));
    EXPECT_EQ(run.console.machine().screen().cursorShape(), CursorShape::hidden);
    // Register 63 is bright white, 63 63 63 in the default palette. Finding 45s here proves that
    // the mode step did not reload the palette, because the machine was already in that mode.
    EXPECT_EQ(run.console.machine().dac().colour(63), (RgbTriple{45, 45, 45}));
}

TEST(WholeRun, StartedInAnotherModeTheTitleRunsWithTheCursorShown) {
    MachineStart start;
    // A mode other than ColourTextMode turns the script's mode step into a real change, with its
    // clearing, palette reload and cursor reset.
    start.videoMode = 7;
    start.cursorShape = CursorShape::normal;
    HeadlessRun run("", start);
    const StepNumber modeStep = stepOf(StepKind::setTextMode);
    run.performUntil(modeStep);
    EXPECT_EQ(run.console.machine().screen().cursorShape(), CursorShape::hidden);
    run.performThrough(modeStep);
    // A reference, not a copy, so the checks further down see the machine as the later steps leave
    // it.
    const TextMachine& machine = run.console.machine();
    EXPECT_EQ(machine.videoMode(), ColourTextMode);
    EXPECT_EQ(machine.screen().cursorShape(), CursorShape::normal);
    EXPECT_EQ(machine.dac().colour(63), (RgbTriple{63, 63, 63})) << "the mode set's palette";
    run.performThrough(stepOf(StepKind::waitForKey));
    // The hide came before the mode step and the mode change undid it; no step up to the title's
    // key hides the cursor again.
    EXPECT_EQ(machine.screen().cursorShape(), CursorShape::normal);
    run.performThrough(GeneratorStepCount);
    EXPECT_EQ(screenText(machine, 19, 28, 47), "APPLICATION COMPLETE");
}

TEST(WholeRun, KeysTypedAheadWaitForTheNextRead) {
    // Everything is typed before the run starts: the title takes one key, the entries the rest.
    HeadlessRun run("xab\rcd\r");
    run.performUntil(entryStep("handle"));
    // Seven keys were typed: x went to the title, and a, b, Enter, c, d, Enter are still waiting.
    EXPECT_EQ(run.console.keysLeft(), 6u);
    run.performThrough(entryStep("abbrev"));
    // The dot after the letters is the field's own marker, still there because the Enter that
    // ended the entry was not echoed over it.
    EXPECT_EQ(screenText(run.console.machine(), 11, 12, 14), "ab.");
    EXPECT_EQ(screenText(run.console.machine(), 12, 26, 28), "cd.");
}

TEST(WholeRun, TheFileIsEmptyUntilTheBannerAndWholeOnceTheLastEntryEnds) {
    // The first x goes to the title and the rest pour into the entries. Should the script run out
    // early, the console's endless Enter finishes what is left.
    HeadlessRun run(std::string(600, 'x') + "\r");
    run.performUntil(stepOf(StepKind::writeBanner));
    EXPECT_TRUE(std::filesystem::exists(run.directory / "ZEM.APP"));
    EXPECT_EQ(run.file(), "");
    // The fifth comment line is the last entry, so the file is read here before the closing steps
    // have had a chance to write.
    run.performThrough(test_support::commentLineStep(5));
    const std::string afterLastEntry = run.file();
    EXPECT_FALSE(afterLastEntry.empty());
    run.performThrough(GeneratorStepCount);
    EXPECT_EQ(run.file(), afterLastEntry) << "nothing was held back for the close";
}

TEST(WholeRun, AFileThatCannotBeMadeStopsTheRunBeforeAnythingShows) {
    HeadlessRun run("");
    // A directory of the same name cannot be opened for writing, whatever the user's permissions,
    // which makes this failure dependable even for root.
    std::filesystem::create_directory(run.directory / "ZEM.APP");
    const RunOutcome outcome = run.performAll();
    EXPECT_EQ(outcome.kind, RunOutcome::Kind::fileNotCreated);
    EXPECT_EQ(outcome.reason, "Is a directory");
    EXPECT_TRUE(run.console.events().empty()) << "no palette access, no output, no wait";
    EXPECT_EQ(run.console.machine().screen().cursorShape(), CursorShape::normal);
}

TEST(WholeRun, AFileThatFillsUpIsReportedAfterTheWholeRun) {
    HeadlessRun run("");
    // On Linux /dev/full opens normally but fails each write with ENOSPC. The file therefore
    // counts as created, and the failure comes up later than in the test above.
    std::filesystem::create_symlink("/dev/full", run.directory / "ZEM.APP");
    const RunOutcome outcome = run.performAll();
    EXPECT_EQ(outcome.kind, RunOutcome::Kind::fileIncomplete);
    EXPECT_EQ(outcome.reason, "No space left on device");
    EXPECT_EQ(run.console.virtualTimeMs(), 14568) << "the run goes on as if nothing happened";
    EXPECT_EQ(screenText(run.console.machine(), 19, 28, 47), "APPLICATION COMPLETE");
}

}  // namespace
}  // namespace zem
