/*
 * Turns menu items, shortcuts and the find bar's signals into work on the grid's cells. A command
 * that alters the list first commits the open cell editor, then looks for a bound table, and only
 * then pushes its step; the push itself carries the change out, as QUndoStack runs a command's
 * redo() when it takes it. The grid supplies the current cell and the selection, the model the
 * texts and the bound table. Changes of cell text end with the stamp, whereas sorting and recorded
 * row changes leave it out.
 */
#include "ui/main/EditingController.h"

#include "core/Dialogs.h"
#include "phonelist/editing/ClipboardText.h"
#include "phonelist/editing/ListCommands.h"
#include "phonelist/editing/ListFinder.h"
#include "phonelist/editing/PhoneListModel.h"
#include "phonelist/model/ListRows.h"
#include "ui/main/FindBar.h"
#include "ui/main/PhoneListGrid.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMimeData>
#include <QUndoStack>

#include <utility>

namespace ui {

using phonelist::CellRange;

namespace {

// Announces the cells a change touches once, at its end, however many they are.
class BulkChange {
public:
    explicit BulkChange(phonelist::PhoneListModel& model) : m_model(model) {
        // The scope of this object is the length of the bulk change, so callers keep it around the
        // push, undo or redo alone.
        m_model.beginBulkChange();
    }
    // Runs on the way out of the scope even when the change throws, so a bulk change that was
    // begun is also ended.
    ~BulkChange() { m_model.endBulkChange(); }
    // A copy would end the same bulk change a second time.
    BulkChange(const BulkChange&) = delete;
    BulkChange& operator=(const BulkChange&) = delete;

private:
    phonelist::PhoneListModel& m_model;
};

} // namespace

// Grid, model, stack, bar and seam are held by reference: they have to exist before the controller
// and stay for as long as it is used.
EditingController::EditingController(core::DialogSeam& seam, PhoneListGrid& grid,
                                     phonelist::PhoneListModel& model, QUndoStack& stack,
                                     FindBar& findBar, std::function<void()> stamp, QObject* parent)
    : QObject(parent), m_dialogs(seam), m_grid(grid), m_model(model), m_stack(stack),
      m_findBar(findBar), m_stamp(std::move(stamp)) {
    // With the same stack in its hands, whatever the model pushes shares one history with the
    // commands here.
    m_model.setUndoStack(&m_stack);
    // The index changes on a push, an undo, a redo and the clearing of a filled stack, so no
    // command has to emit listChanged itself.
    connect(&m_stack, &QUndoStack::indexChanged, this, &EditingController::listChanged);
    connect(&m_model, &QAbstractItemModel::modelReset, this,
            &EditingController::forgetHistoryIfUnbound);
    connect(&m_findBar, &FindBar::findNextRequested, this, &EditingController::findNext);
    connect(&m_findBar, &FindBar::findPreviousRequested, this, &EditingController::findPrevious);
    connect(&m_findBar, &FindBar::closed, this, [this] { m_grid.setFocus(); });
    // paste() commits the open editor and reads the clipboard anew, so a block pasted there takes
    // the same route as the menu item.
    connect(&m_grid, &PhoneListGrid::blockPasteRequested, this, &EditingController::paste);
}

// undoAction() and redoAction() return null until this has run.
void EditingController::addMenuItems(QMenu& menu) {
    m_undo = menu.addAction(QStringLiteral("Undo"), this, &EditingController::undo);
    m_undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    // canUndoChanged tells of later changes only, so the state at this moment is set by hand; the
    // same goes for "Redo" below.
    m_undo->setEnabled(m_stack.canUndo());
    connect(&m_stack, &QUndoStack::canUndoChanged, m_undo, &QAction::setEnabled);
    m_redo = menu.addAction(QStringLiteral("Redo"), this, &EditingController::redo);
    m_redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    m_redo->setEnabled(m_stack.canRedo());
    connect(&m_stack, &QUndoStack::canRedoChanged, m_redo, &QAction::setEnabled);
    menu.addSeparator();
    menu.addAction(QStringLiteral("Cut"), QKeySequence(Qt::CTRL | Qt::Key_X), this,
                   &EditingController::cut);
    menu.addAction(QStringLiteral("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C), this,
                   &EditingController::copy);
    menu.addAction(QStringLiteral("Paste"), QKeySequence(Qt::CTRL | Qt::Key_V), this,
                   &EditingController::paste);
    menu.addAction(QStringLiteral("Clear"), QKeySequence(Qt::Key_Delete), this,
                   &EditingController::clear);
    menu.addSeparator();
    menu.addAction(QStringLiteral("Find..."), QKeySequence(Qt::CTRL | Qt::Key_F), this,
                   &EditingController::openFind);
    menu.addAction(QStringLiteral("Find Next"), QKeySequence(Qt::Key_F3), this,
                   &EditingController::findNext);
    menu.addAction(QStringLiteral("Find Previous"), QKeySequence(Qt::SHIFT | Qt::Key_F3), this,
                   &EditingController::findPrevious);
    menu.addAction(QStringLiteral("Sort..."), this, &EditingController::sort);
    menu.addSeparator();
}

// The steps run on the bound table; with none bound, they cannot run again.
void EditingController::forgetHistoryIfUnbound() {
    if (!m_model.hasTable() && m_stack.count() > 0)
        m_stack.clear();
}

// The stack owns the command from here on. listChanged goes out from within push(), so its
// receivers run before the bulk change has ended.
void EditingController::pushBulk(QUndoCommand* command) {
    BulkChange bulk(m_model);
    m_stack.push(command);
}

void EditingController::undo() {
    m_grid.finishOpenEdit();
    // Asked after the open edit is committed, because that may itself put a step on the stack.
    if (!m_stack.canUndo())
        return;
    // Must be asked before undoing: afterwards the stack stands at another step. The inner block
    // then ends the bulk change before the stamp is made.
    const bool stamps = phonelist::ListCommand::undoChangesCellTexts(m_stack);
    {
        BulkChange bulk(m_model);
        m_stack.undo();
    }
    if (stamps)
        m_stamp();
}

void EditingController::redo() {
    m_grid.finishOpenEdit();
    // A push drops the steps that were undone, so if committing the open edit pushed one, nothing
    // is left to redo and the method ends here.
    if (!m_stack.canRedo())
        return;
    const bool stamps = phonelist::ListCommand::redoChangesCellTexts(m_stack);
    {
        BulkChange bulk(m_model);
        m_stack.redo();
    }
    if (stamps)
        m_stamp();
}

// Gives the bounding rectangle, so unselected cells between selected ones belong to it too. With
// neither a selection nor a current cell the range is the default one, which the callers test with
// isEmpty().
CellRange EditingController::selectedRange() const {
    const QModelIndexList selected = m_grid.selectionModel()->selectedIndexes();
    if (selected.isEmpty()) {
        const QModelIndex current = m_grid.currentIndex();
        return current.isValid() ? CellRange{current.row(), current.column(), 1, 1} : CellRange{};
    }
    // The selection comes in no promised order, so the edges are searched for. Cells (2, 1) and
    // (5, 3) give top 2, left 1, 5 - 2 + 1 = 4 rows and 3 - 1 + 1 = 3 columns.
    int top = selected.first().row(), bottom = top;
    int left = selected.first().column(), right = left;
    for (const QModelIndex& index : selected) {
        top = qMin(top, index.row());
        bottom = qMax(bottom, index.row());
        left = qMin(left, index.column());
        right = qMax(right, index.column());
    }
    return {top, left, bottom - top + 1, right - left + 1};
}

// A range that reaches past the model's last row or column is ignored as a whole, not cut to fit.
void EditingController::select(const CellRange& range) {
    if (range.isEmpty() || range.bottom() >= m_model.rowCount() ||
        range.right() >= m_model.columnCount())
        return;
    const QModelIndex topLeft = m_model.index(range.top, range.left);
    // NoUpdate moves the current cell without touching the selection, which the next call replaces
    // in one go.
    m_grid.selectionModel()->setCurrentIndex(topLeft, QItemSelectionModel::NoUpdate);
    m_grid.selectionModel()->select(
        QItemSelection(topLeft, m_model.index(range.bottom(), range.right())),
        QItemSelectionModel::ClearAndSelect);
}

// Does not commit an open cell editor; cut() does so before it calls this.
void EditingController::copy() {
    const CellRange range = selectedRange();
    if (!m_model.hasTable() || range.isEmpty())
        return;
    const phonelist::CellBlock block = m_model.readBlock(range);
    auto* data = new QMimeData;
    // The same block goes out in two forms: tab-separated text, which paste() reads back, and an
    // HTML table for programs that take one.
    data->setText(phonelist::toTabSeparated(block));
    data->setHtml(phonelist::toHtmlTable(block));
    // The clipboard takes ownership of the data.
    QGuiApplication::clipboard()->setMimeData(data);
}

void EditingController::cut() {
    m_grid.finishOpenEdit();
    const CellRange range = selectedRange();
    if (!m_model.hasTable() || range.isEmpty())
        return;
    // Copying has to come before the push, which empties the very cells that are read here.
    copy();
    pushBulk(new phonelist::ClearCellsCommand(m_model.boundTable(), range,
                                              phonelist::ClearCellsCommand::Cut));
    m_stamp();
}

void EditingController::clear() {
    m_grid.finishOpenEdit();
    const CellRange range = selectedRange();
    if (!m_model.hasTable() || range.isEmpty())
        return;
    pushBulk(new phonelist::ClearCellsCommand(m_model.boundTable(), range));
    m_stamp();
}

void EditingController::paste() {
    m_grid.finishOpenEdit();
    if (!m_model.hasTable())
        return;
    const phonelist::CellBlock block =
        phonelist::fromTabSeparated(QGuiApplication::clipboard()->text());
    if (block.isEmpty())
        return;
    const QModelIndex current = m_grid.currentIndex();
    // The block starts at the current cell, not at the selection's corner; without a current cell
    // it starts at row 0, column 0.
    const int top = current.isValid() ? current.row() : 0;
    const int left = current.isValid() ? current.column() : 0;
    // Asked before anything is pushed, so a block that does not fit is refused whole and leaves no
    // step behind.
    const QString problem = m_model.pasteProblem(top, left, block);
    if (!problem.isEmpty()) {
        core::messageBox(m_dialogs, problem, core::Exclamation);
        return;
    }
    pushBulk(new phonelist::PasteCommand(m_model.boundTable(), top, left, block));
    // Follows the push because select() checks against the row count as it is by then. A block of
    // 2 rows and 3 columns pasted at row 4, column 1 selects rows 4 to 5 and columns 1 to 3.
    select({top, left, int(block.size()), phonelist::blockColumns(block)});
    m_stamp();
}

void EditingController::sort() {
    m_grid.finishOpenEdit();
    if (!m_model.hasTable())
        return;
    QStringList columns;
    for (int c = 0; c < m_model.columnCount(); ++c)
        columns << m_model.headerData(c, Qt::Horizontal).toString();
    const QModelIndex current = m_grid.currentIndex();
    // The dialog starts with the current cell's column, or the first one, in ascending order.
    const auto choice = core::askSort(
        m_dialogs, columns, {current.isValid() ? current.column() : 0, Qt::AscendingOrder});
    // A cancelled dialog gives no choice; a column outside the headers is turned away likewise.
    if (!choice || choice->column < 0 || choice->column >= columns.size())
        return;
    pushBulk(new phonelist::SortCommand(m_model.boundTable(), choice->column, choice->order));
}

// Takes the list's state before and after the change and pushes both as one step. The change has
// been made by the time of the push, so the command's first redo() meets rows that are already in
// their final state.
void EditingController::recordChange(const QString& text, const std::function<void()>& change) {
    const bool hadTable = m_model.hasTable();
    const int bindingBefore = m_model.binding();
    const phonelist::ListState stateBefore = hadTable ? m_model.state() : phonelist::ListState{};
    change();
    // The change may have unbound the table, and then there is nothing a step could run on.
    if (!m_model.hasTable())
        return;
    const phonelist::ListState stateAfter = m_model.state();
    // A new binding number counts as a change even when the rows are equal, and so does a table
    // where there was none before.
    if (hadTable && m_model.binding() == bindingBefore && stateAfter == stateBefore)
        return;
    m_stack.push(
        new phonelist::RecordedChangeCommand(m_model.boundTable(), text, stateBefore, stateAfter));
}

void EditingController::openFind() {
    m_findBar.open();
}

void EditingController::findNext() {
    find(true);
}

void EditingController::findPrevious() {
    find(false);
}

void EditingController::find(bool forward) {
    if (m_findBar.text().isEmpty() || !m_model.hasTable()) {
        m_findBar.open();
        return;
    }
    // Unlike open(), this leaves the focus where it is, so F3 can be pressed again from the grid.
    m_findBar.reveal();
    const QModelIndex current = m_grid.currentIndex();
    const phonelist::CellPosition from =
        current.isValid() ? phonelist::CellPosition{current.row(), current.column()}
                          : phonelist::CellPosition{};
    const phonelist::FindResult result = m_model.find(m_findBar.text(), from, forward);
    if (!result.found) {
        m_findBar.showStatus(phonelist::ListFinder::kNotFoundText);
        return;
    }
    m_findBar.showStatus(QString());
    const QModelIndex found = m_model.index(result.cell.row, result.cell.column);
    // The cell found becomes the current one, from which the next search sets out; that is how
    // repeated searches walk through the list.
    m_grid.selectionModel()->setCurrentIndex(found, QItemSelectionModel::ClearAndSelect);
    m_grid.scrollTo(found);
}

} // namespace ui
