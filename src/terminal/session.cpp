#include "terminal/session.h"

#include <sys/ioctl.h>

#include <algorithm>
#include <utility>

#include "host/deadline_clock.h"

namespace zem {

TerminalSession::TerminalSession(const TerminalSessionSetup& setup, const SignalInbox& signals,
                                 std::span<const DescribedKey> describedKeys)
    : setup_(setup),
      modes_(setup.keyboardFd),
      negotiation_({.answersAreRead = setup.keyboardFd >= 0 && setup.keysFromTheDrawnTerminal,
                    .chosenEncoding = setup.chosenEncoding,
                    .localeEncoding = setup.localeEncoding,
                    .environment = setup.environment}),
      sender_(setup.outputFd, signals) {
    if (setup.keyboardFd < 0) return;
    intake_.emplace(setup.keyboardFd, describedKeys, negotiation_.encoding());
    intake_->speaks(negotiation_.profile().keyDialect);
}

// Keys in.

KeyWaits TerminalSession::keyWaits(const KeyboardQueue& keyboard) const {
    if (!intake_) return {};
    return {.descriptor = readsOnlyAnswers_ ? -1 : intake_->descriptor(keyboard),
            .due = intake_->deadline(negotiation_.awaited())};
}

void TerminalSession::readKeys(Nanoseconds now, KeyboardQueue& keyboard) {
    if (!intake_) return;
    if (!intake_->read(std::exchange(typedAhead_, {}), now, keyboard, negotiation_.awaited())) wentAway();
    handOverKeys(now, keyboard);
}

void TerminalSession::giveDueKeys(Nanoseconds now, KeyboardQueue& keyboard) {
    if (!intake_) return;
    if (keysReleased_) pacer_.stopAsking();
    readsOnlyAnswers_ = keysReleased_ && !negotiation_.owes(now) && !pacer_.receiptsOwed(now);
    intake_->settleDue(std::exchange(typedAhead_, {}), now, keyboard, negotiation_.awaited());
    handOverKeys(now, keyboard);
}

void TerminalSession::takeReceipts(Nanoseconds now) {
    if (!negotiation_.answeredAll()) return;
    std::vector<TerminalReply>& replies = intake_->replies();
    std::erase_if(replies, [&](const TerminalReply& reply) {
        if (reply.kind != TerminalReply::Kind::deviceAttributes) return false;
        pacer_.receiptCame(now);
        return true;
    });
}

void TerminalSession::handOverKeys(Nanoseconds now, KeyboardQueue& keyboard) {
    takeReceipts(now);
    // An answer that came after the others were given up is taken up all the same.
    if (negotiation_.take(intake_->replies(), now)) {
        learnedAll_ = false;
        // Keys that come with the answers are decoded once the terminal is known.
        intake_->speaks(negotiation_.profile().keyDialect);
    }
    if (!roundTripSeen_ && negotiation_.answeredAll()) {
        roundTripSeen_ = true;
        pacer_.startAnswered(now - startedAt_);
    }
    if (presenter_) settleProfile(now, false);
    if (intake_->awaitsEncoding() && (negotiation_.encodingKnown(now) || intake_->tooMuchBeforeEncoding())) {
        intake_->decodeEarlyInput(negotiation_.encoding(), now, negotiation_.awaited());
    }
    intake_->handOver(keyboard, negotiation_.awaited());
}

void TerminalSession::wentAway() {
    gone_ = true;
    sender_.discard();
}

// Frames out.

void TerminalSession::start(Nanoseconds now) {
    typedAhead_ += modes_.enterRaw();
    const TerminalSize window = querySize();
    const std::string questions = negotiation_.start(now, window.columns, window.rows);
    startedAt_ = now;
    if (!questions.empty()) {
        // The questions go at once: the clock is at the start.
        send(questions);
        writePending();
    }
    settleProfile(now, false);
}

TerminalSize TerminalSession::querySize() const {
    winsize size{};
    if (::ioctl(setup_.outputFd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return {};
    return {size.ws_col, size.ws_row};
}

bool TerminalSession::settleProfile(Nanoseconds now, bool mustShow) {
    if (presenter_) {
        if (!learnedAll_ && !negotiation_.owes(now)) learn(now);
        return true;
    }
    if (negotiation_.owes(now) && !mustShow && !gone_ && now < negotiation_.firstFrameBy()) return false;
    presenter_.emplace(negotiation_.profile(), negotiation_.encoding(), querySize());
    learnedAll_ = !negotiation_.owes(now);
    return true;
}

void TerminalSession::learn(Nanoseconds now) {
    const bool drawsAfresh = presenter_->learned(negotiation_.profile(), negotiation_.encoding());
    if (drawsAfresh && drawn_) redrawDue_ = true;
    learnedAll_ = !negotiation_.owes(now);
}

void TerminalSession::presentFrame(const TextMachine& machine, Nanoseconds now, Presenter::Urgency urgency,
                                   bool evenBehind) {
    if (gone_ || !settleProfile(now, urgency == Presenter::Urgency::showEverything)) return;
    // A frame that must be seen goes whatever the receipts say; any other waits for its room,
    // and the next that goes shows the latest state. A fade's end goes even behind a frame the
    // terminal has not taken, once: never more than two wait for it.
    const bool behind = sender_.behind() && !(evenBehind && !endQueued_);
    if (behind || (urgency == Presenter::Urgency::mayHoldPalette && !pacer_.roomForFrame(now))) {
        frameOwed_ = true;
        return;
    }
    frame_.clear();
    if (pacer_.slow()) presenter_->linkIsSlow();
    // A fade's step that may be dropped and that the link would be long reading is not sent:
    // the terminal stays as it was, and the next that goes shows the latest state. Glyphs
    // alone always go: nothing later would draw them sooner.
    std::optional<Presenter> unsent;
    if (urgency == Presenter::Urgency::mayHoldPalette && pacer_.pacing()) unsent = *presenter_;
    presenter_->present(machine, wholeMilliseconds(now), frameOwed_ ? Presenter::Urgency::showEverything : urgency,
                        frame_);
    if (unsent && presenter_->redrewForColour() && !pacer_.shortEnough(frame_.size()) && !stateSettled(machine, now)) {
        *presenter_ = std::move(*unsent);
        pacer_.heldForLength(now);
        frameOwed_ = true;
        return;
    }
    heldForLength_.reset();
    frameOwed_ = false;
    if (!frame_.empty() && pacer_.frameSent(now, frame_.size())) frame_ += FramePacer::ReceiptQuestion;
    if (sender_.behind()) endQueued_ = true;
    send(frame_);
    drawn_ = true;
    redrawDue_ = false;
}

bool TerminalSession::stateSettled(const TextMachine& machine, Nanoseconds now) {
    const HeldState state{machine.screen().changeCount(), textPaletteOf(machine.dac())};
    if (heldForLength_ != state) {
        heldForLength_ = state;
        heldSince_ = now;
    }
    return now - heldSince_ >= HeldStateSettled;
}

void TerminalSession::beforeChange(const TextMachine& machine, Nanoseconds now) {
    // Every fade ends on time and exact, and nothing after it shows in its colours: the clock
    // is at the change, so the palette goes out now, held for its slot or for a receipt.
    if (presenter_ && drawn_ && (presenter_->heldPaletteDue() || (frameOwed_ && presenter_->coloursMoved(machine)))) {
        presentFrame(machine, now, Presenter::Urgency::showEverything, true);
        writePending();
    }
}

void TerminalSession::beforeWait(const TextMachine& machine, Nanoseconds now, WaitKind kind) {
    presentFrame(machine, now,
                 kind == WaitKind::key ? Presenter::Urgency::showEverything : Presenter::Urgency::mayHoldPalette);
}

bool TerminalSession::showDue(const TextMachine& machine, Nanoseconds now) {
    if (gone_) return false;
    const bool first = !presenter_;
    if (!settleProfile(now, false)) return false;
    const std::optional<std::chrono::milliseconds> paletteDue = presenter_->heldPaletteDue();
    // A terminal that is behind gets no frame until it has caught up.
    if (!first && (sender_.behind() || (!redrawDue_ && !frameOwed_ && (!paletteDue || now < *paletteDue)))) {
        return false;
    }
    presentFrame(machine, now, Presenter::Urgency::mayHoldPalette);
    return true;
}

OutputWaits TerminalSession::outputWaits() const {
    std::optional<Nanoseconds> answerAwaitedUntil = negotiation_.owedUntil();
    if (const std::optional<Nanoseconds> receipts = pacer_.receiptsOwedUntil()) {
        answerAwaitedUntil = std::max(answerAwaitedUntil.value_or(*receipts), *receipts);
    }
    return {.descriptor = gone_ ? -1 : sender_.descriptor(),
            .pendingBytes = sender_.pendingBytes(),
            .pendingHoldsWaits = !sender_.writesNeverBlock(),
            .due = due(),
            .followsTheClock = followsTheClock(),
            .answerAwaitedUntil = gone_ ? std::nullopt : answerAwaitedUntil,
            .gone = gone_};
}

std::optional<TerminalSession::Nanoseconds> TerminalSession::due() const {
    if (gone_) return std::nullopt;
    // Once the terminal owes no more answers, the first frame is due at once.
    if (!presenter_) return negotiation_.owedUntil() ? negotiation_.firstFrameBy() : Nanoseconds(0);
    // Answers given up are taken up as they are, when it is time.
    const std::optional<Nanoseconds> answersGivenUp = learnedAll_ ? std::nullopt : negotiation_.owedUntil();
    if (sender_.behind()) return answersGivenUp;
    if (frameOwed_ || redrawDue_) {
        // A frame waiting for its receipt is due when the receipt comes, which wakes the run.
        const Nanoseconds room = pacer_.roomFrom();
        return answersGivenUp ? std::min(room, *answersGivenUp) : room;
    }
    const std::optional<Nanoseconds> paletteDue = presenter_->heldPaletteDue();
    if (!paletteDue) return answersGivenUp;
    if (!answersGivenUp) return paletteDue;
    return std::min(*paletteDue, *answersGivenUp);
}

bool TerminalSession::followsTheClock() const { return !presenter_ || sender_.behind() || frameOwed_; }

void TerminalSession::resize(const TextMachine& machine, Nanoseconds now) {
    if (!presenter_) return;
    presenter_->resize(querySize());
    if (drawn_) presentFrame(machine, now, Presenter::Urgency::mayHoldPalette);
}

void TerminalSession::leave(const TextMachine& machine, Nanoseconds now) {
    if (!presenter_ || !drawn_ || gone_) return;
    // Everything the terminal has told is put back, though answers may still be owed.
    learn(now);
    // No receipt is asked of the last frames: its answer would come once nobody reads it.
    pacer_.stopAsking();
    // What the terminal has not taken yet stays, whole, for as long as it keeps taking: the last
    // screen follows it, whatever the receipts say, and what puts the terminal back.
    if (sender_.behind()) {
        frame_.clear();
        presenter_->present(machine, wholeMilliseconds(now), Presenter::Urgency::showEverything, frame_);
        send(frame_);
    } else {
        presentFrame(machine, now, Presenter::Urgency::showEverything);
    }
    frame_.clear();
    presenter_->leave(machine, frame_);
    frameOwed_ = false;
    send(frame_);
}

void TerminalSession::letGo() {
    // A terminal that took nothing for that long is left as it is.
    if (sender_.dropCutShort() && presenter_) presenter_->invalidate();
    modes_.restore();
}

void TerminalSession::resume(const TextMachine& machine, Nanoseconds now) {
    typedAhead_ += modes_.enterRaw();
    if (!keysReleased_) pacer_.askAgain();
    if (!presenter_) return;
    presenter_->resize(querySize());
    if (drawn_) presentFrame(machine, now, Presenter::Urgency::showEverything);
}

void TerminalSession::send(std::string_view bytes) {
    if (!gone_) sender_.send(bytes);
}

void TerminalSession::writePending() {
    if (gone_) return;
    switch (sender_.writePending()) {
        case FrameSender::Written::asFarAsTaken:
            if (sender_.behind()) {
                pacer_.backedUp();
            } else {
                endQueued_ = false;
            }
            break;
        case FrameSender::Written::droppedToEnd:
            if (presenter_) presenter_->invalidate();
            break;
        case FrameSender::Written::terminalFailed:
            wentAway();
            break;
    }
}

}  // namespace zem
