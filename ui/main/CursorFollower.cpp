/*
 * Ties the grid's current row to the table's cursor through signals from both sides. A move from
 * either side is passed to the other with m_following set, which stops the echo. While walk runs a
 * command, moves to a real row are only noted and followed once at the end. A deletion is
 * remembered by position until the cursor reports that it stands on no row.
 */
#include "ui/main/CursorFollower.h"

#include "phonelist/editing/PhoneListModel.h"
#include "ui/main/PhoneListGrid.h"

#include <QItemSelectionModel>
#include <QScopeGuard>

#include <utility>

namespace ui {

CursorFollower::CursorFollower(PhoneListGrid& grid, phonelist::PhoneListModel& model,
                               QObject* parent)
    : QObject(parent), m_grid(grid), m_model(model) {
    connect(&m_model, &phonelist::PhoneListModel::rowDeleted, this,
            [this](int position) { m_lastDeletedPosition = position; });
    connect(&m_model, &phonelist::PhoneListModel::tableCursorMoved, this,
            &CursorFollower::followTableCursor);
    connect(m_grid.selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { followGridSelection(current.row()); });
}

void CursorFollower::follow() {
    // A position left from the table bound before must not steer the new one.
    m_lastDeletedPosition = -1;
    followTableCursor(m_model.tableCursor());
}

void CursorFollower::walk(const std::function<void()>& command) {
    {
        m_walking = true;
        // Clears the flag even when the command throws, or the grid would stop following. The
        // block ends before the check below, so that call is no longer put off.
        const auto walked = qScopeGuard([this] { m_walking = false; });
        command();
    }
    if (std::exchange(m_followPending, false) && m_model.hasTable())
        followTableCursor(m_model.tableCursor());
}

void CursorFollower::followTableCursor(int position) {
    if (m_following)
        return;
    // A negative position is not put off, so a deletion during a walk is handled at once.
    if (m_walking && position >= 0) {
        m_followPending = true;
        return;
    }
    if (!m_model.hasTable())
        return;
    if (position < 0 && m_lastDeletedPosition >= 0) {
        // After a deletion the grid shows the row that moved into its place (or the new last
        // row) as selected, and that row becomes the current one.
        const int target = qMin(m_lastDeletedPosition, m_model.tableRowCount() - 1);
        m_lastDeletedPosition = -1;
        if (target >= 0) {
            m_model.moveTableCursor(target);
            return;
        }
    }
    m_following = true;
    if (position < 0) {
        m_grid.selectionModel()->clear();
    } else {
        // Keeps the user's column; with no current cell it is -1 and becomes 0.
        const int column = qMax(0, m_grid.currentIndex().column());
        m_grid.selectionModel()->setCurrentIndex(m_model.index(position, column),
                                                 QItemSelectionModel::ClearAndSelect |
                                                     QItemSelectionModel::Rows);
    }
    m_following = false;
}

void CursorFollower::followGridSelection(int row) {
    if (m_following || m_model.rowsChanging() || row < 0)
        return;
    if (!m_model.hasTable() || row >= m_model.tableRowCount() || row == m_model.tableCursor())
        return;
    m_following = true;
    m_model.moveTableCursor(row);
    m_following = false;
}

} // namespace ui
