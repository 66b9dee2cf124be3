/*
 * Turns window sizes, maximized flags and grid column widths into short texts for the settings
 * store, and back. A read takes the text under its key and passes it to a checking parser; a size
 * or a list of widths that fails a check is replaced by the value the caller supplied. A write
 * formats with the matching text function and hands the store its keys and texts in a single call.
 * Nothing is kept between calls except the compiled patterns.
 */
#include "core/WindowSizes.h"

#include "core/SettingsStore.h"

#include <QRegularExpression>
#include <QStringList>

namespace core {

const QString WindowSizes::kColumnWidthsKey = QStringLiteral("ColumnWidths");

QString WindowSizes::sizeKey(Window window) {
    return window == Window::Main ? QStringLiteral("MainWindowSize")
                                  : QStringLiteral("PreviewWindowSize");
}

QString WindowSizes::maximizedKey(Window window) {
    return window == Window::Main ? QStringLiteral("MainWindowMaximized")
                                  : QStringLiteral("PreviewWindowMaximized");
}

WindowSizes::Placement WindowSizes::read(core::Store& store, Window window, QSize laidOut,
                                         QSize available) {
    return {sizeFromText(store.getSetting(sizeKey(window)), laidOut, available),
            maximizedFromText(store.getSetting(maximizedKey(window)))};
}

void WindowSizes::write(core::Store& store, Window window, const Placement& placement) {
    store.saveSettingsWithoutWaiting(
        {{sizeKey(window), textOfSize(placement.size)},
         {maximizedKey(window), placement.maximized ? QStringLiteral("1") : QStringLiteral("0")}});
}

QList<int> WindowSizes::readColumnWidths(core::Store& store, const QList<int>& defaults) {
    return columnWidthsFromText(store.getSetting(kColumnWidthsKey), defaults);
}

void WindowSizes::writeColumnWidths(core::Store& store, const QList<int>& widths) {
    store.saveSettingsWithoutWaiting({{kColumnWidthsKey, textOfColumnWidths(widths)}});
}

QSize WindowSizes::sizeFromText(const QString& text, QSize laidOut, QSize available) {
    // Blanks around the x and a capital X pass, so "1024 X 768" is read, while "-5x10" and
    // "10.5x20" do not match and give laidOut.
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)\\s*[xX]\\s*(\\d+)$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch() || available.isEmpty())
        return laidOut;
    bool widthIsNumber = false;
    bool heightIsNumber = false;
    const QSize size(match.captured(1).toInt(&widthIsNumber),
                     match.captured(2).toInt(&heightIsNumber));
    // The pattern sets no limit on the digits, so "99999999999x5" gets this far and only the
    // failed conversion stops it.
    if (!widthIsNumber || !heightIsNumber)
        return laidOut;
    // Tested before the raise below, and for both directions together: with laidOut 800x600 and
    // available 1920x1080, 2000x700 gives 800x600, whereas 700x900 becomes 800x900.
    if (size.width() > available.width() || size.height() > available.height())
        return laidOut;
    return size.expandedTo(laidOut);
}

QString WindowSizes::textOfSize(QSize size) {
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

bool WindowSizes::maximizedFromText(const QString& text) {
    return text.trimmed() == QLatin1String("1");
}

QList<int> WindowSizes::columnWidthsFromText(const QString& text, const QList<int>& defaults) {
    static const QRegularExpression separator(QStringLiteral("[,\\s]+"));
    const QStringList parts = text.split(separator, Qt::SkipEmptyParts);
    if (parts.size() != defaults.size())
        return defaults;
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    QList<int> widths;
    for (const QString& part : parts) {
        bool isNumber = false;
        const int width = part.toInt(&isNumber);
        // toInt alone would accept a sign, as in "+80", hence the extra match. One bad part
        // discards the whole list, not just its own column.
        if (!digits.match(part).hasMatch() || !isNumber || width < kSmallestColumnWidth ||
            width > kLargestColumnWidth)
            return defaults;
        widths.append(width);
    }
    return widths;
}

QString WindowSizes::textOfColumnWidths(const QList<int>& widths) {
    QStringList parts;
    for (int width : widths)
        parts.append(QString::number(width));
    return parts.join(' ');
}

} // namespace core
