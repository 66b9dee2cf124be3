#pragma once

#include "phonelist/editing/CellBlock.h"

#include <QObject>

#include <functional>

namespace phonelist {
class PhoneListModel;
} // namespace phonelist
class QAction;
class QMenu;
class QUndoCommand;
class QUndoStack;

namespace core {
class DialogSeam;
} // namespace core

namespace ui {

class FindBar;
class PhoneListGrid;

// The editing commands of the main window's grid: undo and redo, the clipboard, clearing,
// sorting and finding. Each change is one step on the window's undo stack; the commands that
// change cell texts (paste, cut, clear, and undo or redo of such a step) call `stamp`, as an
// edit in the grid does; a block pasted into an open cell editor is pasted as Paste does.
// History is forgotten when the grid is bound to another table. The sort dialog and the
// messages go through the seam, which stays the caller's.
class EditingController : public QObject {
    Q_OBJECT
public:
    EditingController(core::DialogSeam& seam, PhoneListGrid& grid, phonelist::PhoneListModel& model,
                      QUndoStack& stack, FindBar& findBar, std::function<void()> stamp,
                      QObject* parent = nullptr);

    // Appends the items to the menu: undo and redo, the clipboard and clearing, then finding
    // and sorting, each group closed by a separator.
    void addMenuItems(QMenu& menu);

    void undo();
    void redo();
    void copy();
    void cut();
    void paste();
    void clear();
    void sort();
    void openFind();
    void findNext();
    void findPrevious();

    // Runs a change that code of its own makes (the guarded row procedures) and keeps it as
    // one undo step, when it changed the rows or the current row.
    void recordChange(const QString& text, const std::function<void()>& change);

    // The selected cells as a rectangle (all of them inside it), or the current cell.
    phonelist::CellRange selectedRange() const;

    QAction* undoAction() const { return m_undo; }
    QAction* redoAction() const { return m_redo; }

signals:
    // The rows changed: a step was done, undone or redone, or the history was dropped.
    void listChanged();

private:
    void pushBulk(QUndoCommand* command);
    void select(const phonelist::CellRange& range);
    void find(bool forward);
    void forgetHistoryIfUnbound();

    core::DialogSeam& m_dialogs;
    PhoneListGrid& m_grid;
    phonelist::PhoneListModel& m_model;
    QUndoStack& m_stack;
    FindBar& m_findBar;
    std::function<void()> m_stamp;
    QAction* m_undo = nullptr;
    QAction* m_redo = nullptr;
};

} // namespace ui
