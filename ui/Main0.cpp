/*
 * Centres windows, opens the home page on a draw of 7 and applies a style sheet file to the main
 * window. The skin passes through readSkin, which turns unsuitable files away, and
 * IsUsableStyleSheet, which tries the text on a throwaway widget, before ApplySkin touches the
 * form. The trial and its message handler share two variables of the unnamed namespace.
 */
#include "ui/Main0.h"

#include "core/AppConfig.h"
#include "core/ProgramPaths.h"
#include "ui/Options.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStringDecoder>
#include <QTime>
#include <QUrl>
#include <QWidget>

#include <optional>
#include <random>
#include <sys/stat.h>

namespace Main0 {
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
    return DrawFromSeed(std::uint32_t(QTime::currentTime().msecsSinceStartOfDay() / 1000));
}

// The parse warning Qt gives for a broken style sheet is the only sign of it, so a trial
// run on a throwaway widget listens for it.
bool g_parseFailed = false;
// Holds the handler to restore after a trial; meanwhile, messages other than the parse warning are
// passed on to it.
QtMessageHandler g_previousHandler = nullptr;

void listenForParseFailure(QtMsgType type, const QMessageLogContext& context,
                           const QString& message) {
    if (message.contains(QLatin1String("Could not parse")))
        g_parseFailed = true;
    else if (g_previousHandler)
        g_previousHandler(type, context, message);
}

constexpr qint64 kLargestSkinFile = 1024 * 1024;

// The skin's text, or nothing when the file cannot serve as one.
std::optional<QString> readSkin(const QString& path) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly) ||
        file.size() > kLargestSkinFile)
        return std::nullopt;
    const QByteArray data = file.readAll();
    // A zero byte is valid UTF-8, so the decoder's error check below would let such a binary file
    // through.
    if (data.contains('\0'))
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(data);
    if (decoder.hasError() || !IsUsableStyleSheet(text))
        return std::nullopt;
    return text;
}

} // namespace

void CenterForm(QWidget& form) {
    QScreen* screen = form.screen() ? form.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize outer = form.frameGeometry().size();
    // The screen's own origin counts: on a second screen starting at 1920 and 1920 wide, an 800
    // wide window goes to 1920 + 560 = 2480.
    form.move(area.left() + (area.width() - outer.width()) / 2,
              area.top() + (area.height() - outer.height()) / 2);
}

void setRandomDrawForTests(RandomDraw draw) {
    randomDrawOverride() = std::move(draw);
}

int DrawFromSeed(std::uint32_t seed) {
    std::mt19937 generator(seed);
    const double fraction = std::uniform_real_distribution<double>(0.0, 1.0)(generator);
    // A fraction of 0.065 gives int(6.5) + 1 = 7. The bound matters if rounding yields a fraction
    // of 1.0, which would otherwise draw 101.
    return qBound(1, int(fraction * 100) + 1, 100);
}

void setUrlOpenerForTests(UrlOpener opener) {
    urlOpenerOverride() = std::move(opener);
}

void OpenHomePageAtRandom() {
    const int drawn = randomDrawOverride() ? randomDrawOverride()() : drawFromTimeOfDay();
    if (drawn != 7)
        return;
    const QUrl address(appconfig::homePageAddress());
    if (urlOpenerOverride())
        urlOpenerOverride()(address);
    else
        QDesktopServices::openUrl(address);
}

QString skinFilePath() {
    return paths::programFolder() + QStringLiteral("/x/o.cjs");
}

bool IsUsableStyleSheet(const QString& styleSheet) {
    if (styleSheet.trimmed().isEmpty())
        return false;
    QWidget trial;
    g_parseFailed = false;
    g_previousHandler = qInstallMessageHandler(listenForParseFailure);
    trial.setStyleSheet(styleSheet);
    // Parsing may wait until the widget is polished, so polishing is forced while the handler
    // still listens.
    trial.ensurePolished();
    qInstallMessageHandler(g_previousHandler);
    g_previousHandler = nullptr;
    return !g_parseFailed;
}

void ApplySkin(QWidget& form1) {
    const std::optional<QString> skin = readSkin(skinFilePath());
    if (!skin)
        return;
    // Reached after the skin is accepted, so a refused file leaves the colours alone too.
    Options::SetFaceBackColors(form1, Options::WithPictureBoxes);
    form1.setStyleSheet(*skin);
}

} // namespace Main0
