#pragma once
// What ZEM.APP may hold when a run whose keys are all typed ahead is ended by a signal at any
// moment. With every key waiting, an entry never blocks, so a signal is taken at a fade, a
// caption or the title wait: before the first form (nothing written yet), during the comment
// form's scene change (the first form whole), or after the last entry (all of it).

#include <string>
#include <vector>

#include "generator/field_entry.h"
#include "support/headless_run.h"

namespace zem::test_support {

// The keys: one for the title, then a short answer with a correction in every entry.
inline std::string typedAheadKeys(char titleKey) {
    std::string keys(1, titleKey);
    for (int entry = 0; entry < 27; ++entry) keys += "ab\bc\r";
    return keys;
}

inline std::vector<std::string> filesAnInterruptionMayLeave(const std::string& keys) {
    HeadlessRun firstForm(keys);
    firstForm.performThrough(entryStep("takes me"));  // the first form's last entry
    closeApplicationFile(firstForm.run.file);
    HeadlessRun whole(keys);
    whole.performAll();
    return {"", firstForm.file(), whole.file()};
}

// What ZEM.APP holds once the handle entry has taken these bytes and the run is cut short there.
inline std::string fileAfterHandle(const std::string& handleBytes) {
    const StepNumber handle = entryStep("handle");
    HeadlessRun run("");
    run.performUntil(handle);
    writeFileText(run.run.file, fieldOf(handle).fileText);
    writeFileText(run.run.file, handleBytes);
    closeApplicationFile(run.run.file);
    return run.file();
}

}  // namespace zem::test_support
