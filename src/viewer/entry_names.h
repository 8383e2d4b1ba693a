#pragma once
// What the reader calls each of the 27 entries, worked out from the texts the form writes
// before them, so that a label changed in the form changes the reader with it.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "application/form_field.h"

namespace zem {

struct EntryName {
    // The label as the file has it, without padding and colon ("viedo card"); for a comment
    // line, which has no label, "comment line 2".
    std::string label;
    // The name for tools: the label in lower case, "#" read as "number", every other run of
    // signs a single "_" ("voice_number", "city_state", "comment_2").
    std::string key;
    // Where an answer starts on its line, 1-based: after the 13-column label, or column 1.
    int answerColumn = 1;
    bool isComment = false;
};

const std::array<EntryName, FormFieldCount>& entryNames();

// For messages: `the answer to "handle"`, or `comment line 2`.
std::string describeAnswer(const EntryName& name);

}  // namespace zem
