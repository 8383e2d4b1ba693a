#include "terminal/terminal_screen.h"

#include <sys/ioctl.h>

#include <algorithm>
#include <iterator>

#include "host/deadline_clock.h"

namespace zem {

TerminalScreen::TerminalScreen(const TerminalScreenSetup& setup, const SignalInbox& signals)
    : setup_(setup), signals_(signals), modes_(setup.keyboardFd), pending_(setup.outputFd) {}

void TerminalScreen::start(Nanoseconds now) {
    typedAhead_ += modes_.enterRaw();
    const bool ask = setup_.keyboardFd >= 0 && answersQueries(setup_.environment);
    if (ask) send(capabilityQuery());
    answerDeadline_ = now + (ask ? AnswerTimeout : Nanoseconds(0));
    settleProfile(now, false);
}

void TerminalScreen::answered(std::vector<TerminalReply>& replies) {
    // A late answer is of no use, and no key either.
    if (!presenter_) std::move(replies.begin(), replies.end(), std::back_inserter(replies_));
    replies.clear();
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

bool TerminalScreen::deviceAttributesCame() const {
    // Every terminal answers the device attributes, and answers them last.
    return std::any_of(replies_.begin(), replies_.end(),
                       [](const TerminalReply& reply) { return reply.kind == TerminalReply::Kind::deviceAttributes; });
}

bool TerminalScreen::settleProfile(Nanoseconds now, bool mustShow) {
    if (presenter_) return true;
    if (!deviceAttributesCame() && !mustShow && !gone_ && now < answerDeadline_) return false;
    presenter_.emplace(chooseProfile(setup_.environment, replies_), setup_.encoding, querySize());
    replies_.clear();
    return true;
}

std::optional<TerminalScreen::Nanoseconds> TerminalScreen::answerAwaitedUntil() const {
    if (presenter_ || gone_ || deviceAttributesCame()) return std::nullopt;
    return answerDeadline_;
}

void TerminalScreen::presentFrame(const TextMachine& machine, Nanoseconds now, Presenter::Urgency urgency) {
    if (gone_ || !settleProfile(now, urgency == Presenter::Urgency::showEverything)) return;
    frame_.clear();
    presenter_->present(machine, wholeMilliseconds(now), urgency, frame_);
    send(frame_);
    drawn_ = true;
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
    if (!presenter_) {
        if (!settleProfile(now, false)) return false;
    } else {
        const std::optional<std::chrono::milliseconds> paletteDue = presenter_->heldPaletteDue();
        if (!paletteDue || now < *paletteDue) return false;
    }
    presentFrame(machine, now, Presenter::Urgency::mayHoldPalette);
    return true;
}

std::optional<TerminalScreen::Nanoseconds> TerminalScreen::deadline() const {
    if (!presenter_) return answerDeadline_;
    return presenter_->heldPaletteDue();
}

int TerminalScreen::descriptor() const { return pending_.empty() || gone_ ? -1 : pending_.descriptor(); }

void TerminalScreen::resize(const TextMachine& machine, Nanoseconds now) {
    if (!presenter_) return;
    presenter_->resize(querySize());
    if (drawn_) presentFrame(machine, now, Presenter::Urgency::mayHoldPalette);
}

void TerminalScreen::leave(const TextMachine& machine, Nanoseconds now) {
    if (!presenter_ || !drawn_ || gone_) return;
    presentFrame(machine, now, Presenter::Urgency::showEverything);
    frame_.clear();
    presenter_->leave(machine, frame_);
    send(frame_);
}

void TerminalScreen::resume(const TextMachine& machine, Nanoseconds now) {
    typedAhead_ += modes_.enterRaw();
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
