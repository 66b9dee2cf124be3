/*
 * Works out the start-up window's boxes and frame lines in twips from the picture's size alone,
 * touching no widget; the window turns them into pixels when it applies them.
 */
#include "ui/splash/SplashLayout.h"

#include <cmath>

namespace ui {

namespace {

constexpr double kStrip = 300;
constexpr double kCheckLeft = 120;
constexpr double kCheckWidth = 4215;
constexpr double kCheckHeight = 375;
constexpr double kCheckGap = 20;
constexpr double kLineInset = 10;
constexpr double kLineReach = 10000;

} // namespace

SplashLayout SplashLayout::forPicture(double pictureWidth, double pictureHeight) {
    SplashLayout layout;
    // A picture 3000 twips high gives a height of 3300, which puts the top of the check box at
    // 3300 - 375 - 20 = 2905.
    const double height = pictureHeight + kStrip;
    layout.width = pictureWidth;
    layout.height = height;
    layout.image = {0, 0, pictureWidth, height};
    layout.check = {kCheckLeft, height - kCheckHeight - kCheckGap, kCheckWidth, kCheckHeight};
    layout.lines = {{
        {0, 0, 0, kLineReach},
        {0, 0, kLineReach, 0},
        {pictureWidth - kLineInset, 0, pictureWidth - kLineInset, kLineReach},
        {0, height - kLineInset, kLineReach, height - kLineInset},
    }};
    return layout;
}

int SplashLayout::toPixels(double twips) {
    return ui::pixels(twips);
}

} // namespace ui
