#include "ui/HomePageVisit.h"

#include "core/AppConfig.h"

#include <QDesktopServices>
#include <QTime>
#include <QUrl>

#include <random>

namespace homepage {
namespace {

RandomDraw& randomDrawOverride() {
    static RandomDraw draw;
    return draw;
}

UrlOpener& urlOpenerOverride() {
    static UrlOpener opener;
    return opener;
}

// Seeded from the seconds since midnight, as each start does once.
int drawFromTimeOfDay() {
    return drawFromSeed(std::uint32_t(QTime::currentTime().msecsSinceStartOfDay() / 1000));
}

} // namespace

void setRandomDrawForTests(RandomDraw draw) {
    randomDrawOverride() = std::move(draw);
}

int drawFromSeed(std::uint32_t seed) {
    std::mt19937 generator(seed);
    const double fraction = std::uniform_real_distribution<double>(0.0, 1.0)(generator);
    return qBound(1, int(fraction * 100) + 1, 100);
}

void setUrlOpenerForTests(UrlOpener opener) {
    urlOpenerOverride() = std::move(opener);
}

void openAtRandom() {
    const int drawn = randomDrawOverride() ? randomDrawOverride()() : drawFromTimeOfDay();
    if (drawn != 7)
        return;
    const QUrl address(appconfig::homePageAddress());
    if (urlOpenerOverride())
        urlOpenerOverride()(address);
    else
        QDesktopServices::openUrl(address);
}

} // namespace homepage
