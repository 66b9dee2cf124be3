/*
 * Supplies the answers a dialog seam gives when nobody is there to ask, and small helpers around
 * dialogs. The base class's defaults report a cancelled dialog, and the unattended seam adds
 * answers for message boxes and save names. Callers pass a seam to askSort and messageBox, which
 * forward to it. The filter helpers work on plain strings and need no seam.
 */
#include "core/Dialogs.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace core {
namespace {

// OK for OK boxes, No for questions; the seam's own defaults cancel every other dialog.
class UnattendedDialogs : public DialogSeam {
public:
    int messageBox(const QString&, int style, const QString&) override {
        // Only the button bits decide; the rest of style is masked out first.
        return (style & ButtonsPart) == YesNo ? No : Ok;
    }
    QString saveFileName(const QString&, const QString&, const QString&) override {
        return QString();
    }
};

} // namespace

DialogSeam& unattended() {
    // Created on the first call and kept until the program ends; callers share it and must not
    // delete it.
    static UnattendedDialogs seam;
    return seam;
}

std::optional<SortChoice> DialogSeam::sortChoice(const QStringList&, const SortChoice&) {
    return std::nullopt;
}

QString DialogSeam::openFileName(const QString&, const QString&) {
    return QString();
}

std::optional<QString> DialogSeam::textInput(const QString&, const QString&, const QString&) {
    return std::nullopt;
}

int DialogSeam::choice(const QString&, const QString&, const QStringList&) {
    return -1;
}

std::optional<DirectoryLogin> DialogSeam::directoryLogin(const DirectoryLogin&) {
    return std::nullopt;
}

// The drawing callback is not called, so no page is drawn.
void DialogSeam::printPreview(const QString&, const std::function<void(QPrinter&)>&) {}

std::optional<PageSetupChoice> DialogSeam::pageSetup(const PageSetupChoice&) {
    return std::nullopt;
}

bool DialogSeam::print(const QString&, const QPageLayout&, int,
                       const std::function<void(QPrinter&)>&) {
    return false;
}

ImportAnswer DialogSeam::importPreview(ImportPreview&) {
    return {};
}

std::optional<SortChoice> askSort(DialogSeam& seam, const QStringList& columns,
                                  const SortChoice& initial) {
    return seam.sortChoice(columns, initial);
}

QString applicationTitle() {
    return QStringLiteral("Brindlemark");
}

QStringList filterPatterns(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList patterns;
    // The filter alternates labels and patterns, so "Lists|*.xls|Pages|*.pdf" gives "*.xls" and
    // "*.pdf". A label left without a pattern is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2)
        patterns << parts[i + 1];
    return patterns;
}

QString withFilterSuffix(const QString& path, const QString& pattern) {
    static const QRegularExpression extension(QStringLiteral("^\\*(\\.[A-Za-z0-9]+)$"));
    const QString name = QFileInfo(path).fileName();
    // A name with a dot anywhere is kept as typed, and a path ending in a slash has no name to
    // extend.
    if (name.isEmpty() || name.contains(QLatin1Char('.')))
        return path;
    // Only the first pattern counts: "*.htm *.html" turns "list" into "list.htm". A wildcard
    // ending such as "*.*" does not match and leaves the path unchanged.
    const QString first = pattern.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    const QRegularExpressionMatch match = extension.match(first);
    return match.hasMatch() ? path + match.captured(1) : path;
}

int messageBox(DialogSeam& seam, const QString& text, int style, const QString& caption) {
    return seam.messageBox(text, style, caption.isEmpty() ? applicationTitle() : caption);
}

} // namespace core
