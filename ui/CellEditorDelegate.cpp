/*
 * Opens a frameless line edit for a cell, capped at RecordSet::kMaxTextLength characters, and
 * keeps a pointer to it in m_editor.
 */
#include "ui/CellEditorDelegate.h"

#include "phonelist/RecordSet.h"

#include <QLineEdit>

QWidget* CellEditorDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    editor->setMaxLength(RecordSet::kMaxTextLength);
    m_editor = editor;
    return editor;
}
