#pragma once

#include <QTableView>

namespace ui {

class CellEditorDelegate;

// The data grid, edited as a spreadsheet is: a click selects a cell; typing starts an edit
// that replaces the text, a double click or F2 one that keeps it with the caret at its end;
// Enter finishes it, Escape cancels it. Tab and Shift+Tab go to the next and previous cell,
// on to the next or previous row, and leave the grid past its last or first cell; Ctrl+Tab
// and Ctrl+Shift+Tab leave it from any cell. A rectangle of
// cells is selected at a time. Rows are added and removed only by the window's commands.
class PhoneListGrid : public QTableView {
    Q_OBJECT
public:
    explicit PhoneListGrid(QWidget* parent = nullptr);

    // Writes an edit still open in a cell into the table and closes the editor.
    void finishOpenEdit();
    // Closes an open editor, leaving the cell as it was.
    void dropOpenEdit();
    bool isEditing() const;

signals:
    // Paste was pressed while a cell was edited, with a block of cells on the clipboard: the
    // edit has been dropped, and the block is to be pasted from the current cell.
    void blockPasteRequested();

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QModelIndex neighbourCell(bool next) const;

    CellEditorDelegate* m_delegate;
};

} // namespace ui
