#pragma once

#include "core/WindowSizes.h"

#include <QList>
#include <QObject>

class QTableView;
class QWidget;
namespace core {
struct Services;
} // namespace core

namespace ui {

// The window sizes and grid column widths the user chose, taken from the store when a window
// opens and put back when it closes or hides.

// Gives a window not yet shown its stored size and maximized state. The smallest size is the
// window's minimum size, so set that first; the largest is the screen's available area.
void restore(core::Store& store, QWidget& window, core::WindowSizes::Window which);
// Stores the window's size as it is when not maximized, and whether it is maximized. A store
// that cannot be written keeps its old sizes: they are not worth a message.
void store(core::Store& store, const QWidget& window, core::WindowSizes::Window which);

// The grid's column widths: the stored ones are given to the columns whenever the model
// brings its columns (a model reset gives a header its default widths), and a width the user
// drags, or fitting, replaces them. Until the user has chosen widths, the columns share the
// width the grid grows by beyond its laid-out width, each in proportion to its own width.
// They are read from and written to the services' store, and the services must outlive the
// memory.
class ColumnWidthMemory : public QObject {
    Q_OBJECT
public:
    // A fitted column is at most this wide, so a cell of thousands of characters does not make
    // a column far wider than any screen.
    static constexpr int kWidestFittedColumn = 400;

    ColumnWidthMemory(QTableView& view, const core::Services& services);

    // Sizes every column to its contents, within kWidestFittedColumn.
    void fitToContents();
    // Writes the widths when they changed since they were read; failures are kept quiet.
    void store();
    const QList<int>& widths() const { return m_widths; }
    // Whether the columns still share the grid's growth: no widths were chosen yet.
    bool sharesGrowth() const { return m_sharesGrowth; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply();
    void follow(int column, int newWidth);
    QList<int> shownWidths() const;

    QTableView& m_view;
    const core::Services& m_services;
    QList<int> m_widths;
    bool m_read = false;
    bool m_applying = false;
    bool m_changed = false;
    bool m_sharesGrowth = false;
    int m_laidOutWidth = 0;
};

} // namespace ui
