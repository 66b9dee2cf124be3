#pragma once

#include <QObject>

#include <functional>

namespace phonelist {
class PhoneListModel;
} // namespace phonelist

namespace ui {

class PhoneListGrid;

// Keeps the grid's current row and the table's cursor on the same row. Each follows the
// other, so a move made while following is not followed back. A command that walks the
// cursor over many rows is followed once, where it stops. After a deletion the cursor lands
// on the row now at the deleted position (or on the new last row), shown selected.
class CursorFollower : public QObject {
    Q_OBJECT
public:
    // The grid and its model stay the caller's and must outlive the follower.
    CursorFollower(PhoneListGrid& grid, phonelist::PhoneListModel& model,
                   QObject* parent = nullptr);

    // The model was bound to a table: its cursor is followed from where it stands.
    void follow();
    // Runs a command that walks the cursor; the grid follows once, after it.
    void walk(const std::function<void()>& command);

private:
    void followTableCursor(int position);
    void followGridSelection(int row);

    PhoneListGrid& m_grid;
    phonelist::PhoneListModel& m_model;
    bool m_following = false;
    bool m_walking = false;
    bool m_followPending = false;
    int m_lastDeletedPosition = -1;
};

} // namespace ui
