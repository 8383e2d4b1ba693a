// How far ahead of the terminal frames may go, with plain values: no receipts on a fast link,
// one frame ahead of the last receipt once the link shows itself slow, a receipt that never
// comes, and the rate the receipts showed once the terminal is no longer read.

#include "terminal/output/frame_pacer.h"

#include <gtest/gtest.h>

#include "support/case_names.h"

namespace zem {
namespace {

using std::chrono::milliseconds;
using Ns = std::chrono::nanoseconds;

struct LinkCase {
    const char* what;
    std::optional<int> roundTripMs;  // the start's questions answered after this long; none: never
    bool backedUp;
    bool receipts;  // a receipt goes behind each frame
};

const LinkCase LinkCases[] = {
    {"a local terminal that answered at once is sent no receipt", 2, false, false},
    {"nor is one that answered just under the slow round trip", 29, false, false},
    {"a round trip a local terminal never takes asks receipts", 30, false, true},
    {"a link over a network does", 200, false, true},
    {"writes that backed up do, however fast the answers came", 2, true, true},
    {"a terminal that answered nothing is never sent one", std::nullopt, true, false},
};

class PacerLinks : public ::testing::TestWithParam<LinkCase> {};

TEST_P(PacerLinks, AsksReceiptsOnlyOnceTheLinkShowsItselfSlow) {
    const LinkCase& c = GetParam();
    FramePacer pacer;
    if (c.roundTripMs) pacer.startAnswered(milliseconds(*c.roundTripMs));
    if (c.backedUp) pacer.backedUp();
    EXPECT_EQ(pacer.frameSent(milliseconds(500), 100), c.receipts);
    EXPECT_EQ(pacer.pacing(), c.receipts);
    // Without receipts every frame may go at once; with one owed, none until it comes.
    EXPECT_EQ(pacer.roomForFrame(milliseconds(501)), !c.receipts);
    EXPECT_EQ(pacer.receiptsOwed(milliseconds(501)), c.receipts);
}

INSTANTIATE_TEST_SUITE_P(Links, PacerLinks, ::testing::ValuesIn(LinkCases),
                         test_support::NamedAfter<&LinkCase::what>{});

FramePacer slowPacer() {
    FramePacer pacer;
    pacer.startAnswered(milliseconds(200));
    return pacer;
}

TEST(FramePacerTest, AFrameGoesOnlyOnceTheOneBeforeItHasItsReceipt) {
    FramePacer pacer = slowPacer();
    ASSERT_TRUE(pacer.roomForFrame(milliseconds(0)));
    ASSERT_TRUE(pacer.frameSent(milliseconds(0), 1000));
    EXPECT_FALSE(pacer.roomForFrame(milliseconds(150))) << "the frame is still on its way";
    pacer.receiptCame(milliseconds(300));
    EXPECT_TRUE(pacer.roomForFrame(milliseconds(300)));
    EXPECT_FALSE(pacer.receiptsOwed(milliseconds(300)));
    EXPECT_EQ(pacer.roomFrom(), Ns(0));
}

TEST(FramePacerTest, AReceiptThatNeverComesStopsThePacingAfterItsLimit) {
    FramePacer pacer = slowPacer();
    pacer.frameSent(milliseconds(0), 1000);
    EXPECT_TRUE(pacer.receiptsOwed(FramePacer::ReceiptAwaited - milliseconds(1)));
    EXPECT_FALSE(pacer.receiptsOwed(FramePacer::ReceiptAwaited)) << "the end waits for it no longer";
    EXPECT_EQ(pacer.roomFrom(), Ns(FramePacer::ReceiptLimit)) << "the frame after it waits no longer";
    EXPECT_FALSE(pacer.roomForFrame(FramePacer::ReceiptLimit - milliseconds(1)));
    EXPECT_TRUE(pacer.roomForFrame(FramePacer::ReceiptLimit));
    EXPECT_FALSE(pacer.frameSent(FramePacer::ReceiptLimit, 1000)) << "no receipt is asked of it";
    EXPECT_FALSE(pacer.pacing());
    EXPECT_FALSE(pacer.receiptsOwed(FramePacer::ReceiptLimit));
}

TEST(FramePacerTest, ReceiptsShowTheRateAndPaceTheFramesOnceTheTerminalIsNoLongerRead) {
    FramePacer pacer = slowPacer();
    pacer.frameSent(milliseconds(0), 2000);
    pacer.receiptCame(milliseconds(500));
    ASSERT_TRUE(pacer.bytesPerSecond());
    EXPECT_DOUBLE_EQ(*pacer.bytesPerSecond(), 4000);
    // The next frame went behind the last receipt: read from then on, not from when it went.
    pacer.frameSent(milliseconds(400), 1000);
    pacer.receiptCame(milliseconds(600));
    EXPECT_DOUBLE_EQ(*pacer.bytesPerSecond(), 5'000) << "3,000 bytes in 0.6 s on their way, round trips and all";

    pacer.stopAsking();
    EXPECT_FALSE(pacer.frameSent(milliseconds(1000), 5000)) << "no receipt once the terminal is not read";
    EXPECT_EQ(pacer.roomFrom(), milliseconds(2000)) << "5,000 bytes at 5,000 a second";
    EXPECT_FALSE(pacer.roomForFrame(milliseconds(1999)));
    EXPECT_TRUE(pacer.roomForFrame(milliseconds(2000)));
}

TEST(FramePacerTest, AFrameThatMayBeDroppedGoesOnlyWhereTheLinkReadsItSoon) {
    FramePacer pacer = slowPacer();
    EXPECT_TRUE(pacer.shortEnough(1'000'000)) << "before any receipt tells the rate, every frame goes";
    // A small frame's receipt is all round trip: it tells nothing of the rate.
    pacer.frameSent(milliseconds(0), 200);
    pacer.receiptCame(milliseconds(190));
    EXPECT_FALSE(pacer.readingRate());
    EXPECT_TRUE(pacer.shortEnough(1'000'000));
    // 4,000 bytes in 0.7 s, 0.2 s of it the round trip: 8,000 bytes a second.
    pacer.frameSent(milliseconds(1000), 4000);
    pacer.receiptCame(milliseconds(1700));
    ASSERT_TRUE(pacer.readingRate());
    EXPECT_DOUBLE_EQ(*pacer.readingRate(), 8000);
    EXPECT_TRUE(pacer.shortEnough(2000)) << "a quarter of a second";
    EXPECT_FALSE(pacer.shortEnough(2001));

    // Held, it is tried again a little later, the room being there.
    ASSERT_TRUE(pacer.roomForFrame(milliseconds(1800)));
    pacer.heldForLength(milliseconds(1800));
    EXPECT_FALSE(pacer.roomForFrame(milliseconds(1800) + FramePacer::HeldFrameRetry - milliseconds(1)));
    EXPECT_TRUE(pacer.roomForFrame(milliseconds(1800) + FramePacer::HeldFrameRetry));
}

TEST(FramePacerTest, OnAFastLinkEveryFrameIsShortEnough) {
    FramePacer pacer;
    pacer.startAnswered(milliseconds(2));
    pacer.frameSent(milliseconds(0), 4000);
    EXPECT_TRUE(pacer.shortEnough(100'000'000));
}

struct OwedCase {
    const char* what;
    std::size_t bytesOwed;  // in two frames, sent at 1 s and 1.5 s, after a receipt at 1 s
    Ns owedUntil;
};

// The rate shown: 2,000 bytes receipted in 1 s.
const OwedCase OwedCases[] = {
    {"small frames: the answers' wait after the last", 400, Ns(milliseconds(1500) + FramePacer::ReceiptAwaited)},
    {"frames the terminal reads for longer: that time and the wait", 8000,
     Ns(milliseconds(1000 + 4000) + FramePacer::ReceiptAwaited)},
    {"frames it would read for longer still: up to the receipts' limit", 40'000,
     Ns(milliseconds(1500) + FramePacer::ReceiptLimit)},
};

class ReceiptsOwed : public ::testing::TestWithParam<OwedCase> {};

TEST_P(ReceiptsOwed, AreAwaitedWhileTheTerminalCanStillBeReadingWhatAsksThem) {
    const OwedCase& c = GetParam();
    FramePacer pacer = slowPacer();
    pacer.frameSent(milliseconds(0), 2000);
    pacer.receiptCame(milliseconds(1000));
    pacer.frameSent(milliseconds(1000), c.bytesOwed / 2);
    pacer.frameSent(milliseconds(1500), c.bytesOwed - c.bytesOwed / 2);
    EXPECT_EQ(pacer.receiptsOwedUntil(), c.owedUntil);
}

INSTANTIATE_TEST_SUITE_P(Frames, ReceiptsOwed, ::testing::ValuesIn(OwedCases),
                         test_support::NamedAfter<&OwedCase::what>{});

}  // namespace
}  // namespace zem
