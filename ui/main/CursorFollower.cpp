#include "ui/main/CursorFollower.h"

#include "phonelist/editing/PhoneListModel.h"
#include "phonelist/model/PhoneList.h"
#include "ui/main/PhoneListGrid.h"

#include <QItemSelectionModel>

#include <utility>

namespace ui {

CursorFollower::CursorFollower(PhoneListGrid& grid, phonelist::PhoneListModel& model,
                               phonelist::PhoneList& list, QObject* parent)
    : QObject(parent), m_grid(grid), m_model(model), m_list(list) {
    connect(&m_model, &phonelist::PhoneListModel::rowDeleted, this,
            [this](int position) { m_lastDeletedPosition = position; });
    connect(m_grid.selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { followGridSelection(current.row()); });
}

void CursorFollower::follow(phonelist::RecordSet& table) {
    connect(&table, &phonelist::RecordSet::currentChanged, this, &CursorFollower::followTableCursor,
            Qt::UniqueConnection);
    m_lastDeletedPosition = -1;
    followTableCursor(table.CurrentPosition());
}

void CursorFollower::walk(const std::function<void()>& command) {
    m_walking = true;
    command();
    m_walking = false;
    if (std::exchange(m_followPending, false) && m_list.hasTable())
        followTableCursor(m_list.table().CurrentPosition());
}

void CursorFollower::followTableCursor(int position) {
    if (m_following)
        return;
    if (m_walking && position >= 0) {
        m_followPending = true;
        return;
    }
    phonelist::RecordSet* table = m_model.recordSet();
    if (!table)
        return;
    if (position < 0 && m_lastDeletedPosition >= 0) {
        // After a deletion the grid shows the row that moved into its place (or the new last
        // row) as selected, and that row becomes the current one.
        const int target = qMin(m_lastDeletedPosition, table->RecordCount() - 1);
        m_lastDeletedPosition = -1;
        if (target >= 0) {
            table->SetCurrentPosition(target);
            return;
        }
    }
    m_following = true;
    if (position < 0) {
        m_grid.selectionModel()->clear();
    } else {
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
    phonelist::RecordSet* table = m_model.recordSet();
    if (!table || row >= table->RecordCount() || row == table->CurrentPosition())
        return;
    m_following = true;
    table->SetCurrentPosition(row);
    m_following = false;
}

} // namespace ui
