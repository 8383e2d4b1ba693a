#include "host/deadline_clock.h"

namespace zem {

void DeadlineClock::schedule(std::chrono::milliseconds length, Nanoseconds now) {
    if (now - deadline_ > MaxLag) deadline_ = now;
    deadline_ += length;
}

}  // namespace zem
