#pragma once
// The one way zemapp's messages (program/messages.h) reach standard error. Most come at the
// end, after the terminal is put back, and a terminal that has stopped reading (a stalled link)
// must not hold the end of the program for ever: on a terminal a message is given at most
// MessageTimeout to go out. The ones at the start keep to the same bound.

#include <chrono>
#include <string_view>

namespace zem {

inline constexpr std::chrono::milliseconds MessageTimeout{1000};

void writeStandardError(std::string_view text);
// The same, to the terminal the screen was drawn on: a served session's last words are the
// applicant's, whatever the server did with standard error.
void writeMessageTo(int fd, std::string_view text);

}  // namespace zem
