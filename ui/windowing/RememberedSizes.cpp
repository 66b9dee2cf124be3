/*
 * Carries window sizes and grid column widths between the store and the widgets. For a window,
 * restore and store do this directly. For a grid, ColumnWidthMemory holds the widths in between:
 * apply gives them to the header, follow takes the user's changes back from it, and store writes
 * them once they have changed. The m_applying flag keeps apply's own resizing from being taken for
 * the user's.
 */
#include "ui/windowing/RememberedSizes.h"

#include "core/Services.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTableView>
#include <QWidget>

#include <exception>

namespace ui {

void restore(core::Store& store, QWidget& window, core::WindowSizes::Window which) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    const QSize available = screen ? screen->availableSize() : QSize();
    const core::WindowSizes::Placement placement =
        core::WindowSizes::read(store, which, window.minimumSize(), available);
    window.resize(placement.size);
    // The size is set first so that it is the one the window returns to when it is no longer
    // maximized.
    if (placement.maximized)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

void store(core::Store& store, const QWidget& window, core::WindowSizes::Window which) {
    const bool maximized = window.isMaximized();
    // While maximized, the size to come back to is the one before.
    QSize size = maximized ? window.normalGeometry().size() : window.size();
    if (size.isEmpty())
        size = window.minimumSize();
    try {
        core::WindowSizes::write(store, which, {size, maximized});
    } catch (const std::exception&) {
    }
}

ColumnWidthMemory::ColumnWidthMemory(QTableView& view, const core::Services& services)
    : QObject(&view), m_view(view), m_services(services), m_laidOutWidth(view.width()) {
    QHeaderView* header = view.horizontalHeader();
    view.installEventFilter(this);
    connect(header, &QHeaderView::sectionResized, this,
            [this](int column, int, int newWidth) { follow(column, newWidth); });
    // Resets are followed only for the model the view has now, so the model must be set before the
    // memory is created.
    if (view.model())
        connect(view.model(), &QAbstractItemModel::modelReset, this, &ColumnWidthMemory::apply);
    apply();
}

void ColumnWidthMemory::apply() {
    QHeaderView* header = m_view.horizontalHeader();
    const int columns = header->count();
    if (columns == 0)
        return;
    // The store is read at the first call that finds columns, and again when their number differs;
    // later resets reuse m_widths. The header's present sizes serve as the defaults.
    if (!m_read || m_widths.size() != columns) {
        QList<int> defaults;
        for (int c = 0; c < columns; ++c)
            defaults.append(header->sectionSize(c));
        m_widths = core::WindowSizes::readColumnWidths(*m_services.store, defaults);
        // Stored widths are ones the user chose.
        m_sharesGrowth = m_widths == defaults;
        m_read = true;
    }
    const QList<int> shown = shownWidths();
    // resizeSection emits sectionResized at once. Without the flag, follow would take these
    // changes for a choice by the user and end the sharing of growth.
    m_applying = true;
    for (int c = 0; c < columns; ++c)
        header->resizeSection(c, shown[c]);
    m_applying = false;
}

// The growth goes to the columns in proportion to their widths, the rounding carried on from
// column to column so that the columns grow by exactly the growth together.
QList<int> ColumnWidthMemory::shownWidths() const {
    const int growth = m_view.width() - m_laidOutWidth;
    qint64 total = 0;
    for (int width : m_widths)
        total += width;
    if (!m_sharesGrowth || growth <= 0 || total <= 0)
        return m_widths;
    QList<int> shown;
    qint64 before = 0;
    int given = 0;
    for (int width : m_widths) {
        before += width;
        // Three columns of 100 and a growth of 50 give running shares of 16, 33 and 50, so the
        // columns become 116, 117 and 117. The product is formed in 64 bits because it can exceed
        // an int.
        const int upToHere = int(before * growth / total);
        shown.append(width + upToHere - given);
        given = upToHere;
    }
    return shown;
}

bool ColumnWidthMemory::eventFilter(QObject* watched, QEvent* event) {
    // Only shared widths depend on the grid's width; chosen ones stay as they are. Before the
    // first read there is nothing to spread.
    if (watched == &m_view && event->type() == QEvent::Resize && m_sharesGrowth && m_read)
        apply();
    return QObject::eventFilter(watched, event);
}

void ColumnWidthMemory::follow(int column, int newWidth) {
    // A section being hidden reports a width of 0, which must not replace its remembered one.
    if (m_applying || column < 0 || column >= m_widths.size() || newWidth <= 0)
        return;
    if (m_sharesGrowth) {
        // From now on the columns keep the widths they show.
        QHeaderView* header = m_view.horizontalHeader();
        // The header already holds the new width when it emits the signal, so this copy includes
        // the column just changed.
        for (int c = 0; c < m_widths.size(); ++c)
            m_widths[c] = header->sectionSize(c);
        m_sharesGrowth = false;
        m_changed = true;
        return;
    }
    if (m_widths[column] == newWidth)
        return;
    m_widths[column] = newWidth;
    m_changed = true;
}

void ColumnWidthMemory::fitToContents() {
    QHeaderView* header = m_view.horizontalHeader();
    // The table view's own hint (public on the item view) measures the rows it would show.
    const QAbstractItemView& view = m_view;
    for (int c = 0; c < header->count(); ++c) {
        // A column wanting 620 pixels gets 400. The resizing runs with m_applying unset, so a
        // changed width reaches follow like a drag and is kept as the user's choice.
        const int wanted = qMax(view.sizeHintForColumn(c), header->sectionSizeHint(c));
        header->resizeSection(c, qBound(header->minimumSectionSize(), wanted, kWidestFittedColumn));
    }
}

void ColumnWidthMemory::store() {
    if (!m_changed)
        return;
    try {
        core::WindowSizes::writeColumnWidths(*m_services.store, m_widths);
        // Cleared only after a successful write, so that a failed one is tried again at the next
        // call.
        m_changed = false;
    } catch (const std::exception&) {
    }
}

} // namespace ui
