// Nearest-rank percentiles and the spread over runs.

#include "harness/statistics.h"

#include <gtest/gtest.h>

#include <numeric>

namespace zem::bench {
namespace {

struct PercentileCase {
    std::vector<double> values;
    double percent;
    double expected;
};

// The rank is the percentage of the count, rounded up: 99 of ten values is 9.9 and so the tenth,
// 90 is exactly the ninth. At 0 that would be rank 0, before the first value, and the smallest is
// expected instead.
const PercentileCase PercentileCases[] = {
    {{5, 1, 3}, 50, 3},
    {{4, 1, 3, 2}, 50, 2},  // nearest rank: the second of four
    {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 99, 10},
    {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 90, 9},
    {{7}, 99, 7},
    {{3, 1, 2}, 0, 1},
};

TEST(PercentileTest, TakesTheNearestRank) {
    for (const PercentileCase& c : PercentileCases) {
        EXPECT_EQ(percentile(c.values, c.percent), c.expected) << c.percent << " of " << c.values.size();
    }
    std::vector<double> hundred(100);
    std::iota(hundred.begin(), hundred.end(), 1.0);
    EXPECT_EQ(percentile(hundred, 99), 99);
    EXPECT_FALSE(percentile({}, 50).has_value());
}

TEST(SpreadTest, GivesMedianMinimumAndMaximum) {
    const std::optional<Spread> odd = spreadOf({3, 9, 1});
    ASSERT_TRUE(odd.has_value());
    EXPECT_EQ(odd->median, 3);
    EXPECT_EQ(odd->minimum, 1);
    EXPECT_EQ(odd->maximum, 9);
    // An even count has no middle value, so the median is the mean of the two nearest it: 1, 2, 4,
    // 10 gives 3, where the nearest rank would give 2.
    EXPECT_EQ(spreadOf({4, 1, 2, 10})->median, 3);
    EXPECT_FALSE(spreadOf({}).has_value());
}

}  // namespace
}  // namespace zem::bench
