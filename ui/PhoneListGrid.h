#pragma once

#include <QTableView>

class CellEditorDelegate;

// The data grid: cells edited in place (typing starts an edit, Enter finishes it, Escape
// cancels it), a rectangle of cells selected at a time. Rows are added and removed only by the
// window's commands.
class PhoneListGrid : public QTableView {
    Q_OBJECT
public:
    explicit PhoneListGrid(QWidget* parent = nullptr);

    // Writes an edit still open in a cell into the table and closes the editor.
    void finishOpenEdit();
    bool isEditing() const;

private:
    CellEditorDelegate* m_delegate;
};
