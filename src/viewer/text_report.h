#pragma once
// The application as a reviewer reads it on a terminal: the banner, then the file's own
// headings and labels, each label with its answer.

#include <string>

#include "viewer/application_reader.h"
#include "viewer/visible_text.h"

namespace zem {

enum class AnswerView {
    // Each answer as it stands once every erase has taken its character away.
    final,
    // Each answer as the DOS console shows the file, and under every corrected answer the keys
    // in the order they were typed.
    asTyped,
};

enum class BannerShown {
    yes,
    // Left out: it is the form's own text, the same in every file, and a reviewer reading a
    // pile of them has seen it.
    no,
};

// Starts the line that shows an answer's keys; 13 columns like a label, so the keys line up
// under the answer, and bracketed, so that no label of the form reads the same.
inline constexpr std::string_view TypedKeysLabel = "  (typed)  : ";

std::string textReport(const Application& application, AnswerView view, TokenMarking marking,
                       BannerShown banner = BannerShown::yes);

// "the file stops in line 15, in the answer to "sex"", for an incomplete application.
std::string describeStop(const Application& application);

}  // namespace zem
