/*
 * Makes a missing or dead display end in one plain line instead of Qt's abort. missingDisplayLine
 * looks only at the arguments, the environment and the usual Wayland socket, so it can run before
 * an application object exists. DisplayOpening covers what that cannot foresee: for its lifetime
 * holdOrFail is Qt's message handler, storing messages in a static list and ending the program on
 * a fatal one. When it is destroyed, the earlier handler is put back and the stored messages are
 * sent out in order.
 */
#include "app/DisplayCheck.h"

#include "app/CommandLine.h"

#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

namespace app {
namespace {

const QString kRemedy =
    QStringLiteral("\"brindlemark --export FILE\" writes the sheet without one; see "
                   "\"brindlemark --help\".");

// The platforms Qt tries for the windows, in turn, without their options ("xcb:option").
QStringList platformsOf(const QStringList& arguments) {
    QString chosen = qEnvironmentVariable("QT_QPA_PLATFORM");
    // The last -platform wins over earlier ones and over the variable. The bound i + 1 keeps a
    // -platform without a value from reading past the end. From "wayland;xcb:opt" the function
    // gives wayland and xcb.
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("-platform") ||
            arguments[i] == QLatin1String("--platform"))
            chosen = arguments[i + 1];
    }
    QStringList platforms;
    for (const QString& platform : chosen.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        platforms.append(platform.section(QLatin1Char(':'), 0, 0).trimmed());
    return platforms;
}

bool isWayland(const QString& platform) {
    return platform.startsWith(QLatin1String("wayland"));
}

bool waylandNamed() {
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return true;
    // Without WAYLAND_DISPLAY a client looks for the compositor's usual socket.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/wayland-0"));
}

bool displayNamedFor(const QString& platform) {
    if (platform == QLatin1String("xcb"))
        return !qEnvironmentVariableIsEmpty("DISPLAY");
    if (isWayland(platform))
        return waylandNamed();
    return true;
}

// Qt's messages while the display opens: held back, for the one line a failure prints.
struct HeldMessage {
    QtMsgType type;
    QString category;
    QString text;
};

std::vector<HeldMessage>& heldMessages() {
    static std::vector<HeldMessage> held;
    return held;
}

QtMessageHandler& previousHandler() {
    static QtMessageHandler handler = nullptr;
    return handler;
}

void holdOrFail(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        // The category is copied because the context's pointer is only sure to be valid during the
        // call.
        heldMessages().push_back({type, QString::fromUtf8(context.category), text});
        return;
    }
    // Qt ends the program after a fatal message; it ends here, without the abort.
    const QString display = qEnvironmentVariable("DISPLAY");
    const QString line =
        display.isEmpty()
            ? QStringLiteral("brindlemark: no display could be opened for the window; %1\n")
                  .arg(kRemedy)
            : QStringLiteral("brindlemark: the display \"%1\" could not be opened for the "
                             "window; %2\n")
                  .arg(display, kRemedy);
    const QByteArray bytes = line.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
    // _Exit runs no destructors or exit handlers and need not flush streams, hence the flush
    // above.
    std::_Exit(kFailed);
}

} // namespace

QString missingDisplayLine(const QStringList& arguments) {
    QStringList platforms = platformsOf(arguments);
    if (platforms.isEmpty()) {
        // Qt's own choice: X11, or Wayland in a Wayland session.
        if (!qEnvironmentVariableIsEmpty("DISPLAY") || waylandNamed())
            return {};
        platforms.append(QStringLiteral("xcb"));
    }
    // One platform with a display is enough, since Qt tries them in turn. If none has one, the
    // line names the first one's variable: WAYLAND_DISPLAY for "wayland;xcb".
    for (const QString& platform : platforms) {
        if (displayNamedFor(platform))
            return {};
    }
    const QString variable = isWayland(platforms.constFirst()) ? QStringLiteral("WAYLAND_DISPLAY")
                                                               : QStringLiteral("DISPLAY");
    return QStringLiteral("brindlemark: no display was found for the window (%1 is not set); %2")
        .arg(variable, kRemedy);
}

DisplayOpening::DisplayOpening() {
    heldMessages().clear();
    previousHandler() = qInstallMessageHandler(holdOrFail);
}

DisplayOpening::~DisplayOpening() {
    // The handler goes back first; otherwise holdOrFail would take in the replayed messages again.
    qInstallMessageHandler(previousHandler());
    const std::vector<HeldMessage> held = std::move(heldMessages());
    heldMessages().clear();
    for (const HeldMessage& message : held) {
        // The context keeps only a pointer to the category, so these bytes must live until the
        // message is out.
        const QByteArray category = message.category.toUtf8();
        const QMessageLogContext context(nullptr, 0, nullptr,
                                         category.isEmpty() ? nullptr : category.constData());
        qt_message_output(message.type, context, message.text);
    }
}

} // namespace app
