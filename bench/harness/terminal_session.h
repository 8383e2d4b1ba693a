#pragma once
// One run of a program in a new 80 x 25 pseudo-terminal: the harness plays the terminal,
// answering the program's queries, typing the planned keys and recording every read of the
// program's output with its time, until the program ends.

#include <chrono>
#include <optional>
#include <vector>

#include "harness/link_model.h"
#include "harness/played_terminal.h"
#include "harness/recorded_run.h"
#include "harness/terminal_process.h"

namespace zem::bench {

enum class Feeding : std::uint8_t {
    typedAhead,  // every key in one write, before the program asks for any
    oneAtATime,  // each key once the program is waiting for it, each timed to its echo
};

// When a key may go, in one-at-a-time feeding: the program has written something since the
// key before and has then been quiet for a while.
enum class Readiness : std::uint8_t {
    sceneStart,  // the first key after fades and captions
    nextEntry,   // the first key of an entry, after Enter ended the one before
    typing,      // the next key within an entry
};

struct PlannedKey {
    std::uint8_t byte = 0;
    std::optional<char> echo;  // the glyph that shows the key arrived; none: not timed
    Readiness readiness = Readiness::typing;
};

struct SessionPlan {
    LaunchPlan launch;
    Answering answering = Answering::likeXterm;
    Feeding feeding = Feeding::typedAhead;
    std::vector<PlannedKey> keys;
    std::chrono::milliseconds timeout{120'000};
    // None: the pseudo-terminal is read as fast as it fills, as it always was. Given, what is
    // read goes through the link, and the recording holds what arrives at the far end, when.
    std::optional<LinkPlan> link;
};

RecordedRun runSession(const SessionPlan& plan);

}  // namespace zem::bench
