#include "ui/look/Skin.h"

#include "ui/look/FaceColours.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QWidget>

#include <optional>

namespace ui {
namespace {

// The parse warning Qt gives for a broken style sheet is the only sign of it, so a trial
// run on a throwaway widget listens for it.
bool g_parseFailed = false;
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
    if (data.contains('\0'))
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(data);
    if (decoder.hasError() || !isUsableStyleSheet(text))
        return std::nullopt;
    return text;
}

} // namespace

QString filePath(const QString& programFolder) {
    return programFolder + QStringLiteral("/x/o.cjs");
}

bool isUsableStyleSheet(const QString& styleSheet) {
    if (styleSheet.trimmed().isEmpty())
        return false;
    QWidget trial;
    g_parseFailed = false;
    g_previousHandler = qInstallMessageHandler(listenForParseFailure);
    trial.setStyleSheet(styleSheet);
    trial.ensurePolished();
    qInstallMessageHandler(g_previousHandler);
    g_previousHandler = nullptr;
    return !g_parseFailed;
}

void apply(QWidget& window, const QString& programFolder) {
    const std::optional<QString> skin = readSkin(filePath(programFolder));
    if (!skin)
        return;
    ui::setFaceBackColours(window, ui::WithPictureBoxes);
    window.setStyleSheet(*skin);
}

} // namespace ui
