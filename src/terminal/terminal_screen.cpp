#include "terminal/terminal_screen.h"

#include <sys/ioctl.h>

#include <algorithm>

#include "host/deadline_clock.h"

namespace zem {

TerminalScreen::TerminalScreen(const TerminalScreenSetup& setup, const SignalInbox& signals)
    : setup_(setup), signals_(signals), modes_(setup.keyboardFd), pending_(setup.outputFd) {}

void TerminalScreen::start(Nanoseconds now) {
    modes_.enterRaw();
    const bool keys = setup_.keyboardFd >= 0;
    const TerminalQuestions questions{.capabilities = keys && answersQueries(setup_.environment),
                                      .encoding = keys && !setup_.chosenEncoding};
    const bool ask = questions.capabilities || questions.encoding;
    if (ask) send(inquiry_.ask(questions, now));
    answerDeadline_ = now + (ask ? AnswerTimeout : Nanoseconds(0));
    settleProfile(now, false);
}

void TerminalScreen::answered(std::vector<TerminalReply>& replies, Nanoseconds now) {
    // A reply that answers nothing owed is dropped: typed text that looks like one included.
    for (const TerminalReply& reply : replies) inquiry_.take(reply, now);
    replies.clear();
    if (presenter_) settleProfile(now, false);
}

bool TerminalScreen::encodingKnown(Nanoseconds now) const {
    return setup_.chosenEncoding || inquiry_.answers().encoding || !inquiry_.owes(now);
}

TextEncoding TerminalScreen::encoding() const {
    if (setup_.chosenEncoding) return *setup_.chosenEncoding;
    return inquiry_.answers().encoding.value_or(setup_.localeEncoding);
}

void TerminalScreen::wentAway() {
    gone_ = true;
    pending_.drop();
}

TerminalSize TerminalScreen::querySize() const {
    winsize size{};
    if (::ioctl(setup_.outputFd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return {};
    return {size.ws_col, size.ws_row};
}

bool TerminalScreen::settleProfile(Nanoseconds now, bool mustShow) {
    if (presenter_) {
        if (!learnedAll_ && !inquiry_.owes(now)) learn(now);
        return true;
    }
    if (inquiry_.owes(now) && !mustShow && !gone_ && now < answerDeadline_) return false;
    presenter_.emplace(chooseProfile(setup_.environment, inquiry_.answers()), encoding(), querySize());
    learnedAll_ = !inquiry_.owes(now);
    return true;
}

void TerminalScreen::learn(Nanoseconds now) {
    const bool drawsAfresh = presenter_->learned(chooseProfile(setup_.environment, inquiry_.answers()), encoding());
    if (drawsAfresh && drawn_) redrawDue_ = true;
    learnedAll_ = !inquiry_.owes(now);
}

std::optional<TerminalScreen::Nanoseconds> TerminalScreen::answerAwaitedUntil() const {
    if (gone_) return std::nullopt;
    return inquiry_.owedUntil();
}

void TerminalScreen::presentFrame(const TextMachine& machine, Nanoseconds now, Presenter::Urgency urgency) {
    if (gone_ || !settleProfile(now, urgency == Presenter::Urgency::showEverything)) return;
    frame_.clear();
    presenter_->present(machine, wholeMilliseconds(now), urgency, frame_);
    send(frame_);
    drawn_ = true;
    redrawDue_ = false;
}

void TerminalScreen::beforeChange(const TextMachine& machine, Nanoseconds now) {
    // Every fade ends on time and exact, and nothing after it shows in its colours.
    if (presenter_ && drawn_ && presenter_->heldPaletteDue()) {
        presentFrame(machine, now, Presenter::Urgency::showEverything);
    }
}

void TerminalScreen::beforeWait(const TextMachine& machine, Nanoseconds now, WaitKind kind) {
    presentFrame(machine, now,
                 kind == WaitKind::key ? Presenter::Urgency::showEverything : Presenter::Urgency::mayHoldPalette);
}

bool TerminalScreen::showDue(const TextMachine& machine, Nanoseconds now) {
    const bool first = !presenter_;
    if (!settleProfile(now, false)) return false;
    const std::optional<std::chrono::milliseconds> paletteDue = presenter_->heldPaletteDue();
    if (!first && !redrawDue_ && (!paletteDue || now < *paletteDue)) return false;
    presentFrame(machine, now, Presenter::Urgency::mayHoldPalette);
    return true;
}

std::optional<TerminalScreen::Nanoseconds> TerminalScreen::deadline() const {
    if (!presenter_) return answerDeadline_;
    const std::optional<Nanoseconds> paletteDue = presenter_->heldPaletteDue();
    // Answers given up are taken up as they are, when it is time.
    const std::optional<Nanoseconds> answersGivenUp = learnedAll_ ? std::nullopt : inquiry_.owedUntil();
    if (!paletteDue) return answersGivenUp;
    if (!answersGivenUp) return paletteDue;
    return std::min(*paletteDue, *answersGivenUp);
}

int TerminalScreen::descriptor() const { return pending_.empty() || gone_ ? -1 : pending_.descriptor(); }

void TerminalScreen::resize(const TextMachine& machine, Nanoseconds now) {
    if (!presenter_) return;
    presenter_->resize(querySize());
    if (drawn_) presentFrame(machine, now, Presenter::Urgency::mayHoldPalette);
}

void TerminalScreen::leave(const TextMachine& machine, Nanoseconds now) {
    if (!presenter_ || !drawn_ || gone_) return;
    // Everything the terminal has told is put back, though answers may still be owed.
    learn(now);
    presentFrame(machine, now, Presenter::Urgency::showEverything);
    frame_.clear();
    presenter_->leave(machine, frame_);
    send(frame_);
}

void TerminalScreen::resume(const TextMachine& machine, Nanoseconds now) {
    modes_.enterRaw();
    if (!presenter_) return;
    presenter_->resize(querySize());
    if (drawn_) presentFrame(machine, now, Presenter::Urgency::showEverything);
}

void TerminalScreen::send(std::string_view bytes) {
    if (gone_) return;
    pending_.append(bytes);
    writePending();
}

void TerminalScreen::writePending() {
    while (!pending_.empty() && !gone_) {
        switch (pending_.writeOnce()) {
            case PendingOutput::Progress::wrote:
                break;
            case PendingOutput::Progress::interrupted:
                // A terminal that does not read must not hold up the end of the run.
                if (SignalInbox::endingSignalIn(signals_.peek())) pending_.drop();
                break;
            case PendingOutput::Progress::wouldBlock:
                // The loop waits until the terminal takes more.
                return;
            case PendingOutput::Progress::failed:
                wentAway();
                return;
        }
    }
}

}  // namespace zem
