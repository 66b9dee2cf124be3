#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

namespace ui {

// Edits a grid cell in a line editor that takes no more than a cell holds, and remembers the
// editor that is open so it can be finished from outside (closing the window). Pasting a
// block of cells (a text holding a tab) into an open editor is handed to the grid instead.
class CellEditorDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    // The editor open now, or none.
    QWidget* openEditor() const { return m_editor; }

signals:
    // Paste was pressed in the editor with a block of cells on the clipboard.
    void blockPasteRequested(QWidget* editor);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    mutable QPointer<QWidget> m_editor;
};

} // namespace ui
