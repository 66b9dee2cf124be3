#include "core/Services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

TEST(Services, RealDrawCoversOneToAHundredEvenlyOverTheDay) {
    std::vector<int> counts(101, 0);
    constexpr int kSecondsPerDay = 86400;
    for (int seed = 0; seed < kSecondsPerDay; ++seed) {
        const int drawn = services::drawFromSeed(std::uint32_t(seed));
        ASSERT_GE(drawn, 1);
        ASSERT_LE(drawn, 100);
        ++counts[drawn];
    }
    // About one start in a hundred: 864 of the day's seeds, give or take a few dozen.
    EXPECT_GT(counts[7], 700);
    EXPECT_LT(counts[7], 1030);
    EXPECT_GT(*std::min_element(counts.begin() + 1, counts.end()), 600);
    EXPECT_NE(services::drawFromSeed(1), services::drawFromSeed(2)) << "the seed is used";
}
