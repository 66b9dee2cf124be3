/*
 * Sets up a table view whose cells are edited in place through one delegate, and ends an open edit
 * on request. The editor is looked up through that delegate, and with no edit open a finish
 * request does nothing.
 */
#include "ui/PhoneListGrid.h"

#include "ui/CellEditorDelegate.h"

#include <QHeaderView>

PhoneListGrid::PhoneListGrid(QWidget* parent)
    : QTableView(parent), m_delegate(new CellEditorDelegate(this)) {
    setItemDelegate(m_delegate);
    // A block of cells can be selected for the clipboard; the window's commands select the
    // whole current row.
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
}

bool PhoneListGrid::isEditing() const {
    return state() == QAbstractItemView::EditingState && m_delegate->openEditor();
}

void PhoneListGrid::finishOpenEdit() {
    if (!isEditing())
        return;
    QWidget* editor = m_delegate->openEditor();
    // The value is committed first because closing alone would drop it; NoHint keeps the view from
    // opening another cell.
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}
