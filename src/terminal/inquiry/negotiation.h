#pragma once
// What the run learns from the terminal by asking: the questions put at the start, the answers
// taken as they come, and from them the encoding its keys are decoded in and the profile it is
// drawn in. The keys need the encoding and what is still owed (so that an answer is not taken
// for keys); the screen needs the profile and the moment it may stop waiting for it. Both
// read it here, and only the terminal's answers change it. Time is an argument.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "terminal/inquiry/inquiry.h"
#include "terminal/inquiry/profile.h"
#include "terminal/inquiry/reply.h"
#include "text/text_encoding.h"

namespace zem {

struct NegotiationSetup {
    // The terminal's keys are read by the run, so its answers will be: only then is it asked.
    bool answersAreRead;
    // How the terminal encodes characters, where the command line says. Otherwise the terminal
    // is asked, and the locale's is taken until it answers, or where it does not.
    std::optional<TextEncoding> chosenEncoding;
    TextEncoding localeEncoding;
    TerminalEnvironment environment;
};

class Negotiation {
public:
    using Nanoseconds = std::chrono::nanoseconds;

    // Nothing is drawn for this long while answers are owed: the run's schedule never waits for
    // the terminal, which keeps its screen as it was for those few milliseconds.
    static constexpr std::chrono::milliseconds AnswerTimeout{300};

    explicit Negotiation(const NegotiationSetup& setup) : setup_(setup) {}

    // The questions, in one write, owed from `now`, for a window of `columns` x `rows`; empty
    // where nothing is asked.
    std::string start(Nanoseconds now, int columns = 80, int rows = 25);
    // Replies the terminal sent, taken where they answer a question asked and not yet answered;
    // those that answer nothing (typed text that looks like an answer included) are dropped.
    // True when one was taken.
    bool take(std::vector<TerminalReply>& replies, Nanoseconds now);

    // How the terminal encodes its keys and glyphs: the locale's until it says, and once known,
    // known for good, so that keys and glyphs never part: a probe's report that comes after
    // the answers were given up changes nothing.
    TextEncoding encoding() const { return decidedEncoding_.value_or(encodingSoFar()); }
    bool encodingKnown(Nanoseconds now);
    // What is still owed, for the key decoder; none when nothing is.
    std::optional<AwaitedAnswers> awaited() const { return inquiry_.awaited(); }
    std::optional<Nanoseconds> owedUntil() const { return inquiry_.owedUntil(); }
    bool owes(Nanoseconds now) const { return inquiry_.owes(now); }
    // Every answer came: the last question, which every answering terminal answers, was answered.
    bool answeredAll() const { return inquiry_.answers().primaryAttributes; }
    // Until then nothing is drawn unless the answers are all in.
    Nanoseconds firstFrameBy() const { return firstFrameBy_; }
    // How to draw, from what the terminal has told so far and the environment.
    TerminalProfile profile() const { return chooseProfile(setup_.environment, inquiry_.answers()); }

private:
    TextEncoding encodingSoFar() const;

    NegotiationSetup setup_;
    std::optional<TextEncoding> decidedEncoding_;
    TerminalInquiry inquiry_;
    Nanoseconds firstFrameBy_{0};
};

}  // namespace zem
