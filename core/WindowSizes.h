#pragma once

#include <QList>
#include <QSize>
#include <QString>

namespace core {
class Store;
} // namespace core

namespace core {

// The sizes the user gives the two windows and the grid's columns, kept in the settings store
// under keys of their own, so that the next start opens them as they were left. Everything
// read is checked: a window never opens smaller than its laid-out size nor larger than the
// screen, and a stored value that makes no sense counts as absent.
class WindowSizes {
public:
    enum class Window { Main, Preview };

    // A window's size when it is not maximized (its own size, frame and title bar excluded),
    // and whether it is maximized.
    struct Placement {
        QSize size;
        bool maximized = false;
        bool operator==(const Placement&) const = default;
    };

    static constexpr int kSmallestColumnWidth = 1;
    // Wider than any screen: a stored width beyond it is garbage.
    static constexpr int kLargestColumnWidth = 10000;

    static QString sizeKey(Window window);
    static QString maximizedKey(Window window);
    static const QString kColumnWidthsKey;

    // The stored placement of a window, checked by sizeFromText against its laid-out size and
    // the screen's available area; absent keys give the laid-out size, not maximized.
    static Placement read(core::Store& store, Window window, QSize laidOut, QSize available);
    // Both keys of the window in one all-or-nothing write that never waits for a write of the
    // list under way (it takes them along). Write failures throw as the store's own do.
    static void write(core::Store& store, Window window, const Placement& placement);

    // The stored widths of the grid's columns, or the defaults when the stored text is absent
    // or garbage; a list of another length than the defaults is garbage.
    static QList<int> readColumnWidths(core::Store& store, const QList<int>& defaults);
    static void writeColumnWidths(core::Store& store, const QList<int>& widths);

    // "<width>x<height>" in whole pixels. Garbage (no such text, signs, fractions, numbers
    // beyond 32 bits) and a size larger than the available area in either direction give the
    // laid-out size, and so does an empty available area, where no screen is known. A size
    // smaller than the laid-out one in a direction is raised to it there.
    static QSize sizeFromText(const QString& text, QSize laidOut, QSize available);
    static QString textOfSize(QSize size);
    // "1" is maximized; "0" and anything else, garbage included, is not.
    static bool maximizedFromText(const QString& text);
    // Whole numbers from kSmallestColumnWidth to kLargestColumnWidth, separated by blanks or
    // commas, exactly as many as the defaults; anything else gives the defaults.
    static QList<int> columnWidthsFromText(const QString& text, const QList<int>& defaults);
    static QString textOfColumnWidths(const QList<int>& widths);
};

} // namespace core
