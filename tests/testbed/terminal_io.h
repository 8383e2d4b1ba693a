#pragma once
// Reading what a terminal's far side sent, and writing to it, as the tests, the real-terminal
// tier and the benchmark all do.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace zem::testbed {

// Appends what is waiting on a non-blocking descriptor, until nothing is left.
void readWhatIsWaiting(int fd, std::string& into);

struct QuietRead {
    std::chrono::milliseconds firstWait;                                 // for the first bytes
    std::chrono::milliseconds quiet;                                     // then, with nothing new, the read is over
    std::chrono::milliseconds limit = std::chrono::milliseconds::max();  // however much still comes
};

// Appends what comes on `fd` until it goes quiet, the limit passes or `enough` says what has come
// is all that is wanted.
void readUntilQuiet(int fd, std::string& into, const QuietRead& read,
                    const std::function<bool(std::string_view)>& enough = {});

// Writes every byte, waiting where a non-blocking descriptor is full; false when the far side
// takes no more.
bool writeAll(int fd, std::string_view bytes);

}  // namespace zem::testbed
