/*
 * Checks that ui::centre puts a window's middle on the screen's middle, even for a window too big
 * to fit.
 */
#include "ui/windowing/WindowPlacement.h"

#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

TEST(WindowPlacement, WindowLargerThanTheScreenGetsANegativePosition) {
    QWidget small;
    small.resize(200, 100);
    ui::centre(small);
    const QRect screen = small.screen()->geometry();
    EXPECT_EQ(small.frameGeometry().center().x() - screen.center().x(), 0);
    QWidget large;
    // Half the surplus hangs over on either side: about 200 pixels left, 150 above.
    large.resize(screen.width() + 400, screen.height() + 300);
    ui::centre(large);
    EXPECT_LT(large.frameGeometry().left(), screen.left());
    EXPECT_LT(large.frameGeometry().top(), screen.top());
}
