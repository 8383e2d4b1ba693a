/*
 * Sends the opening questions through the inquiry, passes it the replies, and settles the encoding
 * once: the chosen one, else the probe's answer, else the locale's.
 */
#include "terminal/inquiry/negotiation.h"

namespace zem {

std::string Negotiation::start(Nanoseconds now, int columns, int rows) {
    const TerminalQuestions questions{
        .capabilities = setup_.answersAreRead && answersQueries(setup_.environment),
        .encoding = setup_.answersAreRead && !setup_.chosenEncoding && columns >= TerminalInquiry::ProbeColumns,
        .windowRows = rows};
    const bool ask = questions.capabilities || questions.encoding;
    firstFrameBy_ = now + (ask ? Nanoseconds(AnswerTimeout) : Nanoseconds(0));
    return ask ? inquiry_.ask(questions, now) : std::string();
}

bool Negotiation::take(std::vector<TerminalReply>& replies, Nanoseconds now) {
    bool taken = false;
    // The call stands left of || so that each reply reaches the inquiry even after one was taken.
    for (const TerminalReply& reply : replies) taken = inquiry_.take(reply, now) || taken;
    replies.clear();
    return taken;
}

TextEncoding Negotiation::encodingSoFar() const {
    if (setup_.chosenEncoding) return *setup_.chosenEncoding;
    return inquiry_.answers().encoding.value_or(setup_.localeEncoding);
}

bool Negotiation::encodingKnown(Nanoseconds now) {
    // Nothing is owed before start(), so a call made earlier, with no chosen encoding, would fix
    // the locale's for good.
    if (!decidedEncoding_ && (setup_.chosenEncoding || inquiry_.answers().encoding || !inquiry_.owes(now))) {
        decidedEncoding_ = encodingSoFar();
    }
    return decidedEncoding_.has_value();
}

}  // namespace zem
