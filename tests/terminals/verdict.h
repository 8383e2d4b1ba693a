#pragma once
// What one check found: passed, failed, or could not be told (the terminal gave nothing to
// judge by), with the evidence in words a person can follow.

#include <string>

namespace zem::tier {

struct Verdict {
    enum class Outcome { pass, fail, unknown };
    Outcome outcome = Outcome::unknown;
    std::string evidence;

    static Verdict passed(std::string why) { return {Outcome::pass, std::move(why)}; }
    static Verdict failed(std::string why) { return {Outcome::fail, std::move(why)}; }
    static Verdict untold(std::string why) { return {Outcome::unknown, std::move(why)}; }
};

// PASS, FAIL or N/A, the word the tier's summary shows.
inline const char* outcomeWord(Verdict::Outcome outcome) {
    switch (outcome) {
        case Verdict::Outcome::pass:
            return "PASS";
        case Verdict::Outcome::fail:
            return "FAIL";
        case Verdict::Outcome::unknown:
            return "N/A";
    }
    return "N/A";
}

// Verdicts of parts of one check: any failure fails it, else any pass passes it.
inline Verdict combine(const Verdict& a, const Verdict& b) {
    const auto outcome =
        (a.outcome == Verdict::Outcome::fail || b.outcome == Verdict::Outcome::fail)   ? Verdict::Outcome::fail
        : (a.outcome == Verdict::Outcome::pass || b.outcome == Verdict::Outcome::pass) ? Verdict::Outcome::pass
                                                                                       : Verdict::Outcome::unknown;
    return {outcome, a.evidence + "; " + b.evidence};
}

}  // namespace zem::tier
