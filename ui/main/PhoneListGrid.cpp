#include "ui/main/PhoneListGrid.h"

#include "ui/main/CellEditorDelegate.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>

namespace ui {

PhoneListGrid::PhoneListGrid(QWidget* parent)
    : QTableView(parent), m_delegate(new CellEditorDelegate(this)) {
    setItemDelegate(m_delegate);
    // A block of cells can be selected for the clipboard; the window's commands select the
    // whole current row.
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    // A click on the selected cell opens no editor: the keys typed after it start one.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    connect(m_delegate, &CellEditorDelegate::blockPasteRequested, this, [this] {
        dropOpenEdit();
        emit blockPasteRequested();
    });
}

bool PhoneListGrid::isEditing() const {
    return state() == QAbstractItemView::EditingState && m_delegate->openEditor();
}

void PhoneListGrid::finishOpenEdit() {
    if (!isEditing())
        return;
    QWidget* editor = m_delegate->openEditor();
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void PhoneListGrid::dropOpenEdit() {
    if (isEditing())
        closeEditor(m_delegate->openEditor(), QAbstractItemDelegate::RevertModelCache);
}

bool PhoneListGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (!QTableView::edit(index, trigger, event))
        return false;
    // The view selects the text it opens with, which a typed key then replaces; a double click
    // and F2 keep the text and put the caret at its end.
    if (trigger == DoubleClicked || trigger == EditKeyPressed)
        if (auto* editor = qobject_cast<QLineEdit*>(m_delegate->openEditor()))
            editor->end(false);
    return true;
}

// Tab in an editor finishes the edit and moves on, as Tab outside one does; the next cell
// is not opened for editing.
void PhoneListGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    if (hint != QAbstractItemDelegate::EditNextItem &&
        hint != QAbstractItemDelegate::EditPreviousItem) {
        QTableView::closeEditor(editor, hint);
        return;
    }
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    const QModelIndex target = neighbourCell(hint == QAbstractItemDelegate::EditNextItem);
    if (target.isValid())
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
}

QModelIndex PhoneListGrid::neighbourCell(bool next) const {
    const QModelIndex current = currentIndex();
    if (!model() || !current.isValid())
        return current;
    const int columns = model()->columnCount();
    const int at = current.row() * columns + current.column() + (next ? 1 : -1);
    // The first and the last cell go no further.
    if (at < 0 || at >= model()->rowCount() * columns)
        return current;
    return model()->index(at / columns, at % columns);
}

void PhoneListGrid::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab) {
        QTableView::keyPressEvent(event);
        return;
    }
    const bool forward = event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier);
    if (event->modifiers() & Qt::ControlModifier) {
        // The focus chain's step, not the view's, which moves between cells.
        QWidget::focusNextPrevChild(forward);
        event->accept();
        return;
    }
    const QModelIndex target = neighbourCell(forward);
    if (!target.isValid() || target == currentIndex()) {
        // Past the first or the last cell the focus leaves the grid.
        event->ignore();
        return;
    }
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
    event->accept();
}

} // namespace ui
