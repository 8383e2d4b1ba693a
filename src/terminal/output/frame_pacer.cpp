#include "terminal/output/frame_pacer.h"

#include <algorithm>

namespace zem {
namespace {

using Seconds = std::chrono::duration<double>;

}  // namespace

void FramePacer::startAnswered(Nanoseconds roundTrip) {
    answersReceipts_ = true;
    roundTrip_ = roundTrip;
    if (roundTrip >= SlowRoundTrip) slow_ = true;
}

void FramePacer::backedUp() { slow_ = true; }

FramePacer::Nanoseconds FramePacer::roomFrom() const {
    if (!pacing()) return Nanoseconds(0);
    // A receipt that does not come within its limit never will.
    if (awaiting_.size() >= FramesAhead) return awaiting_.front().at + ReceiptLimit;
    return std::max(readByEstimate_.value_or(Nanoseconds(0)), retryFrom_.value_or(Nanoseconds(0)));
}

std::optional<double> FramePacer::readingRate() const {
    if (secondsBeyondRoundTrip_ <= 0) return std::nullopt;
    return static_cast<double>(bytesBeyondRoundTrip_) / secondsBeyondRoundTrip_;
}

bool FramePacer::shortEnough(std::size_t bytes) const {
    const std::optional<double> rate = readingRate();
    if (!pacing() || !rate) return true;
    return static_cast<double>(bytes) / *rate <= std::chrono::duration_cast<Seconds>(LongestDroppableFrame).count();
}

bool FramePacer::frameSent(Nanoseconds now, std::size_t bytes) {
    // A receipt that never came: the terminal answers none, and is paced as before any was asked.
    if (!awaiting_.empty() && now >= awaiting_.front().at + ReceiptLimit) {
        awaiting_.clear();
        answersReceipts_ = false;
    }
    if (!pacing()) return false;
    if (asking_) {
        awaiting_.push_back({now, bytes});
        return true;
    }
    // What is still on its way when no receipt will tell: at the rate the receipts showed.
    if (!bytesPerSecond_) return false;
    const Nanoseconds from = std::max(now, readByEstimate_.value_or(now));
    readByEstimate_ =
        from + std::chrono::duration_cast<Nanoseconds>(Seconds(static_cast<double>(bytes) / *bytesPerSecond_));
    return false;
}

void FramePacer::receiptCame(Nanoseconds now) {
    if (awaiting_.empty()) return;
    const Sent frame = awaiting_.front();
    awaiting_.pop_front();
    // The terminal read the frame from when it went or the last receipt came, whichever was
    // later: a frame sent behind another is read once that one is.
    const Nanoseconds from = lastReceipt_ ? std::max(frame.at, *lastReceipt_) : frame.at;
    const double seconds = std::chrono::duration_cast<Seconds>(now - from).count();
    // What the receipts took in all against the time frames were on their way: a round trip
    // is part of every receipt, so the link reads at this rate at the least.
    bytesReceipted_ += frame.bytes;
    secondsOnTheWay_ += std::max(seconds, 0.0);
    if (secondsOnTheWay_ > 0 && bytesReceipted_ > 0) {
        bytesPerSecond_ = static_cast<double>(bytesReceipted_) / secondsOnTheWay_;
    }
    // A receipt that came within the round trip tells of the latency alone.
    const double beyond = seconds - (roundTrip_ ? std::chrono::duration_cast<Seconds>(*roundTrip_).count() : 0.0);
    if (beyond > 0) {
        bytesBeyondRoundTrip_ += frame.bytes;
        secondsBeyondRoundTrip_ += beyond;
    }
    lastReceipt_ = now;
}

std::optional<FramePacer::Nanoseconds> FramePacer::receiptsOwedUntil() const {
    if (awaiting_.empty()) return std::nullopt;
    const Nanoseconds asked = awaiting_.back().at + ReceiptAwaited;
    if (!bytesPerSecond_) return asked;
    // The last receipt comes once the terminal has read every frame still owing one: over a
    // serial line at 9600 bit/s a few frames of direct colour take longer than the answers'
    // wait, and a receipt given up then is left for the shell, which shows it. At the rate the
    // receipts showed, from when the terminal started on them, up to the receipts' limit.
    std::size_t owed = 0;
    for (const Sent& frame : awaiting_) owed += frame.bytes;
    const Nanoseconds from = lastReceipt_ ? std::max(awaiting_.front().at, *lastReceipt_) : awaiting_.front().at;
    const Nanoseconds read =
        from + std::chrono::duration_cast<Nanoseconds>(Seconds(static_cast<double>(owed) / *bytesPerSecond_));
    return std::max(asked, std::min(read + ReceiptAwaited, awaiting_.back().at + ReceiptLimit));
}

}  // namespace zem
