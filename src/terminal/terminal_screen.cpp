#include "terminal/terminal_screen.h"

#include <sys/ioctl.h>

#include <algorithm>

#include "host/deadline_clock.h"

namespace zem {

namespace {

// CAN: ends whatever sequence the terminal is in the middle of, and does nothing otherwise.
constexpr char CancelSequence = '\x18';

}  // namespace

TerminalScreen::TerminalScreen(const TerminalScreenSetup& setup, const SignalInbox& signals)
    : setup_(setup),
      signals_(signals),
      modes_(setup.keyboardFd),
      writer_(setup.outputFd),
      pending_(writer_.descriptor()) {}

void TerminalScreen::start(Nanoseconds now) {
    typedAhead_ += modes_.enterRaw();
    const bool keys = setup_.keyboardFd >= 0;
    const TerminalQuestions questions{.capabilities = keys && answersQueries(setup_.environment),
                                      .encoding = keys && !setup_.chosenEncoding};
    const bool ask = questions.capabilities || questions.encoding;
    if (ask) {
        // The questions go at once: the clock is at the start.
        send(inquiry_.ask(questions, now));
        writePending();
    }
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
    behind_ = false;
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
    if (behind_) {
        frameOwed_ = true;
        return;
    }
    frame_.clear();
    presenter_->present(machine, wholeMilliseconds(now), frameOwed_ ? Presenter::Urgency::showEverything : urgency,
                        frame_);
    frameOwed_ = false;
    send(frame_);
    drawn_ = true;
    redrawDue_ = false;
}

void TerminalScreen::beforeChange(const TextMachine& machine, Nanoseconds now) {
    // Every fade ends on time and exact, and nothing after it shows in its colours: the clock
    // is at the change, so the palette goes out now.
    if (presenter_ && drawn_ && presenter_->heldPaletteDue()) {
        presentFrame(machine, now, Presenter::Urgency::showEverything);
        writePending();
    }
}

void TerminalScreen::beforeWait(const TextMachine& machine, Nanoseconds now, WaitKind kind) {
    presentFrame(machine, now,
                 kind == WaitKind::key ? Presenter::Urgency::showEverything : Presenter::Urgency::mayHoldPalette);
}

bool TerminalScreen::showDue(const TextMachine& machine, Nanoseconds now) {
    if (gone_) return false;
    const bool first = !presenter_;
    if (!settleProfile(now, false)) return false;
    const std::optional<std::chrono::milliseconds> paletteDue = presenter_->heldPaletteDue();
    // A terminal that is behind gets no frame until it has caught up.
    if (!first && (behind_ || (!redrawDue_ && !frameOwed_ && (!paletteDue || now < *paletteDue)))) return false;
    presentFrame(machine, now, Presenter::Urgency::mayHoldPalette);
    return true;
}

std::optional<TerminalScreen::Nanoseconds> TerminalScreen::deadline() const {
    if (gone_) return std::nullopt;
    // Once the terminal owes no more answers, the first frame is due at once.
    if (!presenter_) return inquiry_.owedUntil() ? answerDeadline_ : Nanoseconds(0);
    // Answers given up are taken up as they are, when it is time.
    const std::optional<Nanoseconds> answersGivenUp = learnedAll_ ? std::nullopt : inquiry_.owedUntil();
    if (behind_) return answersGivenUp;
    if (frameOwed_ || redrawDue_) return Nanoseconds(0);
    const std::optional<Nanoseconds> paletteDue = presenter_->heldPaletteDue();
    if (!paletteDue) return answersGivenUp;
    if (!answersGivenUp) return paletteDue;
    return std::min(*paletteDue, *answersGivenUp);
}

bool TerminalScreen::followsTheClock() const { return !presenter_ || behind_ || frameOwed_; }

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
    // The last screen only for a terminal that keeps up; what puts it back in any case.
    if (!behind_) presentFrame(machine, now, Presenter::Urgency::showEverything);
    frame_.clear();
    presenter_->leave(machine, frame_);
    frameOwed_ = false;
    send(frame_);
}

void TerminalScreen::letGo() {
    if (!pending_.empty()) {
        // A terminal that took nothing for that long is left as it is.
        pending_.drop();
        behind_ = false;
        cutShort_ = true;
        if (presenter_) presenter_->invalidate();
    }
    modes_.restore();
}

void TerminalScreen::resume(const TextMachine& machine, Nanoseconds now) {
    typedAhead_ += modes_.enterRaw();
    if (!presenter_) return;
    presenter_->resize(querySize());
    if (drawn_) presentFrame(machine, now, Presenter::Urgency::showEverything);
}

void TerminalScreen::send(std::string_view bytes) {
    if (gone_) return;
    if (cutShort_) {
        pending_.append(std::string_view(&CancelSequence, 1));
        cutShort_ = false;
    }
    pending_.append(bytes);
}

void TerminalScreen::writePending() {
    if (pending_.empty() || gone_) return;
    // One write a turn of the loop: on the shared descriptor, where a write may block, a second
    // one after a signal broke into the first would block again.
    switch (pending_.writeOnce()) {
        case PendingOutput::Progress::wrote:
        case PendingOutput::Progress::wouldBlock:
            break;
        case PendingOutput::Progress::interrupted:
            // A terminal that does not read must not hold up the end of the run.
            if (SignalInbox::endingSignalIn(signals_.peek())) {
                pending_.drop();
                cutShort_ = true;
                if (presenter_) presenter_->invalidate();
            }
            break;
        case PendingOutput::Progress::failed:
            wentAway();
            return;
    }
    behind_ = !pending_.empty();
}

}  // namespace zem
