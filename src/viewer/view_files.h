#pragma once
// What zemview does with its files: read each, show it in the chosen way, and say what went
// wrong with any of them.

#include <functional>
#include <string_view>

#include "viewer/applicant_list.h"
#include "viewer/command_line.h"
#include "viewer/visible_text.h"

namespace zem {

inline constexpr int ExitAllComplete = 0;
inline constexpr int ExitNotAnApplication = 1;  // also a file that cannot be read
inline constexpr int ExitUsage = 2;
inline constexpr int ExitIncomplete = 3;  // only when no file is worse off

struct ViewerStreams {
    std::function<void(std::string_view)> output;
    std::function<void(std::string_view)> errors;
};

// What the output is read on: a terminal gets tokens in reverse video and the list aligned.
struct ViewerTerminal {
    TokenMarking marking = TokenMarking::plain;
    ListLayout list = ListLayout::tabSeparated;
};

int viewFiles(const ViewerOptions& options, const ViewerTerminal& terminal, const ViewerStreams& streams);

}  // namespace zem
