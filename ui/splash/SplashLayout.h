#pragma once

#include "ui/look/ClassicLook.h"

#include <array>

namespace ui {

// The start-up picture window's geometry in twips (15 to a pixel), worked out from the size
// of its picture: the window is the picture plus a 300-twip strip for the check box, with a
// one-pixel frame of four lines.
struct SplashLayout {
    struct Line {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    };
    struct Box {
        double left = 0, top = 0, width = 0, height = 0;
    };

    double width = 0;
    double height = 0;
    Box image;
    Box check;
    // Left, top, right and bottom edge; their far ends reach past any window and are clipped.
    std::array<Line, 4> lines;

    static SplashLayout forPicture(double pictureWidth, double pictureHeight);

    static constexpr double kTwipsPerPixel = ui::kTwipsPerPixel;
    static int toPixels(double twips);
};

} // namespace ui
