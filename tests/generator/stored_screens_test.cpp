// The whole screen at chosen moments of a run, compared with the stored screens in
// tests/data/screens: every glyph and attribute of the 80 x 25 cells, the cursor and the palette.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/case_names.h"
#include "support/headless_run.h"
#include "support/key_script.h"
#include "support/screen_dump.h"
#include "support/stored_files.h"

namespace zem {
namespace {

using namespace test_support;

std::string workedExampleKeys() { return keysOfScript(readWholeFile(storedFile("applications/worked-example.keys"))); }

struct StoredMoment {
    const char* name;         // the file's name in tests/data/screens, without .screen
    const char* description;  // what the file says of itself
    std::function<std::string()> keys;
    std::function<StepNumber()> lastStep;  // the screen as this step leaves it

    friend void PrintTo(const StoredMoment& moment, std::ostream* os) { *os << moment.name; }
};

const StoredMoment Moments[] = {
    {"title",
     "The title scene waiting for its key: the picture in its own colours, the caption typed in the\n"
     "console's colour, the cursor hidden after it.",
     [] { return std::string(); }, [] { return stepOf(StepKind::typeSlowly); }},
    {"title-faded-out", "The title faded out once its key came: every colour black, the cells as they were.",
     [] { return std::string("x"); }, [] { return stepOf(StepKind::fadeToBlack); }},
    {"first-form-answered",
     "The first form once its last entry has taken Enter, with the worked example's answers: every\n"
     "echo and erase dot in dark grey, the handle's correction retyped, the cursor in the last box.",
     workedExampleKeys, [] { return entryStep("takes me"); }},
    {"comment-form-answered",
     "The comment form after its fifth line, with the worked example's comments: line 2 typed and\n"
     "wholly erased shows its dots again.",
     workedExampleKeys, [] { return commentLineStep(5); }},
    {"completion",
     "The end of the run: the completion picture in the colours the program found, its caption in\n"
     "dark grey, the cursor shown at the start of the row below.",
     workedExampleKeys, [] { return GeneratorStepCount; }},
};

class StoredScreen : public ::testing::TestWithParam<StoredMoment> {};

TEST_P(StoredScreen, IsWhatTheRunShowsAfterItsStep) {
    const StoredMoment& moment = GetParam();
    HeadlessRun run(moment.keys());
    run.performThrough(moment.lastStep());
    expectStored(storedFile(std::string("screens/") + moment.name + ".screen"),
                 screenDump(run.console.machine(), moment.description), screenDumpReport());
}

INSTANTIATE_TEST_SUITE_P(Moments, StoredScreen, ::testing::ValuesIn(Moments), NamedAfter<&StoredMoment::name>{});

}  // namespace
}  // namespace zem
