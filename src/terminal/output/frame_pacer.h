#pragma once
// How far ahead of the terminal the frames may go. A terminal's writes go into the kernel and,
// over a remote shell, into network buffers that never push back: every frame is taken at
// once and queued, and the screen falls behind the run. The terminal itself says how far it
// has got: a question sent behind a frame (DA1, which every terminal that answered the start's
// questions answers, and answers only once it has read everything before it) comes back as
// that frame's receipt. Once the link shows itself slow (the start's answers took a round trip
// a local terminal never takes, or the writes backed up), every frame goes with a receipt, and
// a frame goes only while the one before it has its receipt: frames are dropped, never queued.
// The latest state always goes with the next one that goes, and a frame that must be seen (a
// fade's last, an echo, a key read's screen) goes whatever the receipts say.
//
// On a fast link none of this happens: no receipt is asked, and every byte and moment is as
// without it. Once the run lets go of the keyboard the terminal is no longer read for receipts
// (what is typed then is the shell's): the frames are then paced by the rate the receipts had
// shown. Time is an argument: plain values in, plain values out.

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string_view>

namespace zem {

class FramePacer {
public:
    using Nanoseconds = std::chrono::nanoseconds;

    // DA1: short, harmless, and answered by every terminal that answered anything.
    static constexpr std::string_view ReceiptQuestion = "\x1B[c";
    // A round trip this long is no local terminal's: the link is slow or far.
    static constexpr std::chrono::milliseconds SlowRoundTrip{30};
    // Frames sent whose receipt has not come: a frame goes only while fewer are. One: a frame
    // over a slow link is a large share of what the link carries in a round trip.
    static constexpr std::size_t FramesAhead = 1;
    // A receipt not come within this long never will: the terminal is paced as before it. Over
    // a serial line at 9600 bit/s a whole screen takes some seconds.
    static constexpr std::chrono::milliseconds ReceiptLimit{10'000};
    // How long the end, and the keyboard let go of, wait for a receipt's answer, so that it is
    // not left for the shell: as long as the start's answers are waited for.
    static constexpr std::chrono::milliseconds ReceiptAwaited{2000};
    // A frame that may be dropped goes only where the link reads it within this long: one that
    // must be seen (a fade's end) waits behind it no longer. Over 56 kbit/s a step of a fade in
    // direct colour, every glyph of a picture drawn again, takes half a second and more, and is
    // not sent: the fade shows its ends. A palette step is some 200 bytes, and goes at 9600 bit/s.
    static constexpr std::chrono::milliseconds LongestDroppableFrame{250};
    // How soon a frame held for its length is tried again, with the state of then.
    static constexpr std::chrono::milliseconds HeldFrameRetry{16};

    // The start's questions were all answered after `roundTrip`: the terminal answers
    // receipts, and a long round trip shows a slow link.
    void startAnswered(Nanoseconds roundTrip);
    // The terminal did not take all of a write: the link is slow.
    void backedUp();
    // The terminal is no longer read for answers (the keyboard let go of, the run stopped or
    // ended): no more receipts are asked, until it is read again.
    void stopAsking() { asking_ = false; }
    void askAgain() { asking_ = true; }

    bool pacing() const { return answersReceipts_ && slow_; }
    // The link showed itself slow, whether or not the terminal answers receipts.
    bool slow() const { return slow_; }
    // From when a frame may go, unless a receipt comes first: 0 while it may go at any time.
    Nanoseconds roomFrom() const;
    bool roomForFrame(Nanoseconds now) const { return now >= roomFrom(); }
    // A frame of `bytes` went at `now`; true when a receipt goes behind it.
    bool frameSent(Nanoseconds now, std::size_t bytes);
    // The receipt of the oldest frame without one came.
    void receiptCame(Nanoseconds now);
    bool receiptsOwed(Nanoseconds now) const { return receiptsOwedUntil() && now < *receiptsOwedUntil(); }
    // Until when the receipts asked may still come: the answers' wait after the last was asked,
    // or after the terminal can have read what owes one at the rate shown, whichever is later, up
    // to the receipts' limit; none when none is owed.
    std::optional<Nanoseconds> receiptsOwedUntil() const;
    // Bytes a second the receipts showed the terminal read at the least; none before one came.
    std::optional<double> bytesPerSecond() const { return bytesPerSecond_; }
    // Whether a frame of `bytes` that may be dropped is short enough to go: at the rate the
    // link read frames at, the round trip aside; any frame goes before a rate is known.
    bool shortEnough(std::size_t bytes) const;
    // A frame was held for its length at `now`: the next is tried a little later.
    void heldForLength(Nanoseconds now) { retryFrom_ = now + HeldFrameRetry; }
    // Bytes a second the link read frames at, the round trip aside; none before a frame showed it.
    std::optional<double> readingRate() const;

private:
    struct Sent {
        Nanoseconds at;
        std::size_t bytes;
    };

    bool answersReceipts_ = false;
    bool slow_ = false;
    bool asking_ = true;
    std::deque<Sent> awaiting_;  // frames sent with a receipt not yet come, oldest first
    std::optional<Nanoseconds> lastReceipt_;
    std::size_t bytesReceipted_ = 0;
    double secondsOnTheWay_ = 0;
    std::optional<double> bytesPerSecond_;
    // The start's round trip, and the bytes and time the receipts took beyond it: how fast the
    // link reads, which a small frame's receipt, all round trip, does not tell.
    std::optional<Nanoseconds> roundTrip_;
    std::size_t bytesBeyondRoundTrip_ = 0;
    double secondsBeyondRoundTrip_ = 0;
    std::optional<Nanoseconds> retryFrom_;
    // Without receipts: when the terminal will have read what was sent, at the rate shown.
    std::optional<Nanoseconds> readByEstimate_;
};

}  // namespace zem
