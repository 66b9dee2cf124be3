/*
 * Centres a window on its screen and tests whether a path can be stat'ed.
 */
#include "shell/Main0.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <sys/stat.h>

namespace Main0 {

void CenterForm(QWidget& form) {
    QScreen* screen = form.screen() ? form.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize outer = form.frameGeometry().size();
    // Half of the spare room goes before the window: a width of 800 on a screen of 1920 leaves
    // 1120, so it starts 560 in.
    form.move(area.left() + (area.width() - outer.width()) / 2,
              area.top() + (area.height() - outer.height()) / 2);
}

bool FileExists(const QString& path) {
    struct stat st {};
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &st) == 0;
}

} // namespace Main0
