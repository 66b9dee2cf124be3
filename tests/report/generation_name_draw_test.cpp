/*
 * Tests the draw of the digits in workbook names with a fixed starting state and a clock supplied
 * by the test, so the sequences are repeatable. The tests look at variety, at the influence of the
 * clock and at how the unit interval maps to the digits 1 to 9.
 */
#include "report/sheet/WorkbookNameDraw.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>

namespace {

using report::NameDraw;

// Eight digits, each drawn right after re-seeding, as the generation run does.
QString eightDigits(NameDraw& draw) {
    QString digits;
    for (int i = 0; i < 8; ++i) {
        draw.reseed();
        digits += QString::number(NameDraw::digitFrom(draw.next()));
    }
    return digits;
}

TEST(NameDraw, DigitsVaryWhileTheClockStandsStill) {
    // The clock is constant, so variety has to come from the state kept between draws.
    NameDraw draw(12345, [] { return 40000.5f; });
    std::set<QString> names;
    for (int n = 0; n < 200; ++n) {
        const QString digits = eightDigits(draw);
        EXPECT_GT(std::set<QChar>(digits.begin(), digits.end()).size(), 1u) << digits.toStdString();
        names.insert(digits);
    }
    // A clash redraws at once: with a frozen clock every new name is still a new one.
    EXPECT_EQ(names.size(), 200u);
}

TEST(NameDraw, TheTimeOfDayIsMixedIn) {
    // The starting state is the same in all three, so a difference comes from the clock alone.
    NameDraw morning(777, [] { return 30000.25f; });
    NameDraw evening(777, [] { return 70000.75f; });
    NameDraw again(777, [] { return 30000.25f; });
    const QString first = eightDigits(morning);
    EXPECT_NE(first, eightDigits(evening));
    EXPECT_EQ(first, eightDigits(again));
}

TEST(NameDraw, ValuesStayInTheUnitIntervalAndDigitsCoverOneToNine) {
    NameDraw draw(1, [] { return 1.0f; });
    std::array<int, 10> counts{};
    const int draws = 9000;
    for (int n = 0; n < draws; ++n) {
        draw.reseed();
        const double u = draw.next();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        ++counts[size_t(NameDraw::digitFrom(u))];
    }
    EXPECT_EQ(counts[0], 0);
    // 9000 draws over nine digits average 1000 each, and the bounds allow a fifth either way.
    for (int d = 1; d <= 9; ++d) {
        EXPECT_GT(counts[size_t(d)], 800) << d;
        EXPECT_LT(counts[size_t(d)], 1200) << d;
    }
}

TEST(NameDraw, DigitBoundaries) {
    // Each digit covers one ninth: 0.5 lies between 4/9 and 5/9 and gives 5.
    EXPECT_EQ(NameDraw::digitFrom(0.0), 1);
    EXPECT_EQ(NameDraw::digitFrom(std::nextafter(1.0 / 9.0, 0.0)), 1);
    EXPECT_EQ(NameDraw::digitFrom(2.0 / 9.0 + 1e-12), 3);
    EXPECT_EQ(NameDraw::digitFrom(0.5), 5);
    EXPECT_EQ(NameDraw::digitFrom(std::nextafter(1.0, 0.0)), 9);
}

} // namespace
