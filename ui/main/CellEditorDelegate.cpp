/*
 * Opens a frameless, length-limited line editor for a cell and filters its keys. A paste whose
 * clipboard text holds a tab is kept from the editor and announced by a signal; other events go on
 * to the base delegate.
 */
#include "ui/main/CellEditorDelegate.h"

#include "phonelist/model/ContactRow.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace ui {

namespace {

bool isPaste(const QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    return static_cast<const QKeyEvent*>(event)->matches(QKeySequence::Paste);
}

} // namespace

QWidget* CellEditorDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    editor->setMaxLength(phonelist::kMaxTextLength);
    // A guarded pointer, so openEditor gives null once the view has deleted the editor.
    m_editor = editor;
    return editor;
}

bool CellEditorDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && isPaste(event) &&
        QGuiApplication::clipboard()->text().contains(QLatin1Char('\t'))) {
        // The editor takes the key rather than the window's Paste; a block goes to the grid.
        event->accept();
        // Qt sends ShortcutOverride before KeyPress; both are swallowed, but only the second
        // emits, so one paste makes one request.
        if (event->type() == QEvent::KeyPress)
            emit blockPasteRequested(editor);
        return true;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace ui
