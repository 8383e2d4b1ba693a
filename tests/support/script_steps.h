#pragma once
// Steps of the run found by what they do, never by their place in the script, so that a test
// names the moment it means and stays right when a step is added or moved.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "generator/generator_script.h"

namespace zem::test_support {

// A step's 1-based place in the GeneratorScript.
using StepNumber = std::size_t;

inline const ScriptStep& scriptStep(StepNumber step) { return GeneratorScript.at(step - 1); }

// The first step of a kind after the given one (0: from the start).
inline StepNumber nextStepOf(StepKind kind, StepNumber after = 0) {
    for (StepNumber step = after + 1; step <= GeneratorScript.size(); ++step) {
        if (scriptStep(step).kind == kind) return step;
    }
    throw std::out_of_range("no step of kind " + std::to_string(static_cast<int>(kind)) + " after step " +
                            std::to_string(after));
}

// The occurrence-th step of a kind, counted from 1.
inline StepNumber stepOf(StepKind kind, int occurrence = 1) {
    StepNumber step = 0;
    for (int found = 0; found < occurrence; ++found) step = nextStepOf(kind, step);
    return step;
}

inline StepNumber stepShowing(const ScreenPicture& picture) {
    for (StepNumber step = 1; step <= GeneratorScript.size(); ++step) {
        const auto* shown = std::get_if<const ScreenPicture*>(&scriptStep(step).arguments);
        if (shown != nullptr && *shown == &picture) return step;
    }
    throw std::out_of_range("no step shows the picture");
}

inline const FormField& fieldOf(StepNumber step) { return *std::get<const FormField*>(scriptStep(step).arguments); }

// The name in a field's label as the file spells it: "handle" for "handle     : ", "" for a
// comment line.
inline std::string_view labelName(const FormField& field) {
    std::string_view label = field.fileText.substr(field.fileText.rfind('\n') + 1);
    if (label.ends_with(": ")) label.remove_suffix(2);
    while (label.ends_with(' ')) label.remove_suffix(1);
    return label;
}

// The entry step of the field whose label names it ("handle", "city, state", "takes me").
inline StepNumber entryStep(std::string_view name) {
    for (StepNumber step = 1; step <= GeneratorScript.size(); ++step) {
        if (scriptStep(step).kind == StepKind::enterField && labelName(fieldOf(step)) == name) return step;
    }
    throw std::out_of_range("no entry is labelled \"" + std::string(name) + "\"");
}

// The entry step of comment line 1 to 5: the entries of the comment form, in order.
inline StepNumber commentLineStep(int line) {
    StepNumber step = stepShowing(CommentFormPicture);
    for (int found = 0; found < line; ++found) step = nextStepOf(StepKind::enterField, step);
    return step;
}

}  // namespace zem::test_support
