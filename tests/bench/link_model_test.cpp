// The links the harness plays between the program and the terminal, with time as an argument:
// what the pseudo-terminal may give up at a moment, and when what it gave arrives.

#include "harness/link_model.h"

#include <gtest/gtest.h>

#include <string>

namespace zem::bench {
namespace {

constexpr std::int64_t Ms = 1'000'000;

TEST(LinkModelTest, WithNoLimitEverythingArrivesAsItIsTaken) {
    LinkModel link({LinkPlan::Kind::unlimited});
    EXPECT_GT(link.mayTake(0), std::size_t{1} << 30);
    link.take(5 * Ms, "abc");
    ASSERT_TRUE(link.arrivalDue(5 * Ms));
    const LinkModel::Piece piece = link.nextArrival();
    EXPECT_EQ(piece.bytes, "abc");
    EXPECT_EQ(piece.arrivesNs, 5 * Ms);
    EXPECT_EQ(link.backAtNs(7 * Ms), 7 * Ms);
}

TEST(LinkModelTest, APseudoTerminalReadAtARateGivesUpOnlyWhatTheRateAllows) {
    LinkModel link({LinkPlan::Kind::ptyReadAtRate, 9600});  // 1,200 bytes a second
    const std::size_t first = link.mayTake(0);
    ASSERT_GT(first, 0u);
    link.take(0, std::string(first, 'x'));
    EXPECT_EQ(link.mayTake(0), 0u) << "the line is busy";
    EXPECT_EQ(link.mayTake(1000 * Ms), 1200u) << "a second later, a second's bytes";
    EXPECT_GT(link.nextTakeNs(0), 0);
    EXPECT_LE(link.nextTakeNs(0), Ms) << "the next byte within its time on the line";
    ASSERT_TRUE(link.arrivalDue(0)) << "what was read is shown at once";
}

TEST(LinkModelTest, ABufferedPathTakesAtOnceAndDeliversAtItsRateALatencyLater) {
    // 8,000 bytes a second behind 1,000 bytes of buffer, 100 ms each way.
    LinkModel link({LinkPlan::Kind::bufferedPath, 64'000, 1000, 100 * Ms});
    EXPECT_EQ(link.mayTake(0), 1000u);
    link.take(0, std::string(800, 'x'));
    EXPECT_EQ(link.mayTake(0), 200u) << "what is on its way holds its room";
    EXPECT_FALSE(link.arrivalDue(99 * Ms));
    // 800 bytes go as pieces of 256: the first is on the wire 32 ms, then 100 ms on its way.
    EXPECT_EQ(link.nextArrivalNs(), 132 * Ms);
    std::size_t arrived = 0;
    std::int64_t last = 0;
    while (!link.empty()) {
        last = link.nextArrivalNs();
        arrived += link.nextArrival().bytes.size();
    }
    EXPECT_EQ(arrived, 800u);
    EXPECT_EQ(last, 200 * Ms) << "800 bytes take 100 ms on the wire";
    EXPECT_EQ(link.mayTake(300 * Ms), 1000u);
    EXPECT_EQ(link.backAtNs(300 * Ms), 400 * Ms) << "the terminal's answers come back a latency later";
}

}  // namespace
}  // namespace zem::bench
