#pragma once
// A whole run of the program on the headless console, with ZEM.APP in a directory of its own,
// taken step by step or all at once.

#include <string>

#include "console/headless_console.h"
#include "generator/generate_application.h"
#include "generator/generator_script.h"
#include "support/script_steps.h"
#include "support/temp_directory.h"

namespace zem::test_support {

struct HeadlessRun {
    explicit HeadlessRun(const std::string& keys, const MachineStart& start = {}) : console(keys, start) {
        run.file.setDirectory(directory.fd());
    }

    // Performs the steps from the first not yet done up to and including `last`.
    void performThrough(StepNumber last) {
        for (; nextStep <= last; ++nextStep) performStep(run, scriptStep(nextStep));
    }
    // The same, stopping short of `step`: the run stands at its start.
    void performUntil(StepNumber step) { performThrough(step - 1); }
    // The whole run as the program makes it, the open of the file looked at.
    RunOutcome performAll() {
        nextStep = GeneratorScript.size() + 1;
        return generateApplication(run);
    }
    std::string file() const { return readWholeFile(directory / "ZEM.APP"); }

    TempDirectory directory;
    HeadlessConsole console;
    GeneratorRun run{console};
    StepNumber nextStep = 1;
};

}  // namespace zem::test_support
