/*
 * Renders the program's icon at each size named on the command line and stores it in the folder
 * layout of an icon theme. Sizes are handled in turn, and the first failure ends the run with
 * files of earlier sizes left in place. The exit code is 0 on success, 1 on a failure and 2 on
 * wrong usage.
 */
#include "core/SafeFile.h"
#include "ui/look/AppIcon.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>

#include <cstdio>
#include <exception>

// Writes the program's icon for the desktop's icon theme, one PNG per size:
// write_icons <folder> <size>... gives <folder>/<size>x<size>/apps/brindlemark.png.
int main(int argc, char** argv) {
    // Must precede the QGuiApplication, which picks its platform when constructed; offscreen needs
    // no display, and a platform already set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: write_icons <folder> <size>...\n");
        return 2;
    }
    try {
        for (const QString& argument : arguments.mid(2)) {
            bool isNumber = false;
            const int size = argument.toInt(&isNumber);
            const QPixmap pixmap = ui::programIcon().pixmap(QSize(size, size));
            // A text that is no number is refused here, and so is an icon that yields a smaller
            // pixmap than asked for.
            if (!isNumber || pixmap.size() != QSize(size, size)) {
                std::fprintf(stderr, "write_icons: the icon has no %s pixel size\n",
                             qPrintable(argument));
                return 1;
            }
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            if (!pixmap.save(&buffer, "PNG")) {
                std::fprintf(stderr, "write_icons: cannot encode the %d pixel icon\n", size);
                return 1;
            }
            const QString folder = QStringLiteral("%1/%2x%2/apps").arg(arguments[1]).arg(size);
            if (!QDir().mkpath(folder)) {
                std::fprintf(stderr, "write_icons: cannot create %s\n", qPrintable(folder));
                return 1;
            }
            core::writeReplacing(folder + QStringLiteral("/brindlemark.png"), png, 0644);
        }
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "write_icons: %s\n", failure.what());
        return 1;
    }
    return 0;
}
