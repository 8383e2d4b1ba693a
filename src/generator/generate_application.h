#pragma once
// The driver: performs the GeneratorScript from its first step to its last.

#include <string>

#include "appfile/application_file.h"
#include "effects/palette.h"
#include "generator/script_step.h"
#include "textconsole/text_console.h"

namespace zem {

// What lives across the steps of one run.
struct GeneratorRun {
    TextConsole& console;
    ApplicationFile file{};
    PaletteSnapshot snapshot{};
};

// How the run ended, as far as the applicant's file goes. The generator only gives it: the
// program around it puts it into words and an exit status.
struct RunOutcome {
    enum class Kind { complete, fileNotCreated, fileIncomplete };
    Kind kind = Kind::complete;
    std::string reason;  // the system's words for the failure
};

void performStep(GeneratorRun& run, const ScriptStep& step);

// Runs the whole script. The one result looked at during the run is the file's open: a file
// that cannot be made stops the run before anything is shown, so that no answer is typed in vain.
RunOutcome generateApplication(TextConsole& console);
RunOutcome generateApplication(GeneratorRun& run);

}  // namespace zem
