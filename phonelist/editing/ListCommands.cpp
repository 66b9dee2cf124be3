/*
 * Carries out the list's edits as steps for a QUndoStack. ListCommand runs a subclass's apply and
 * revert and looks after the current row around them, while RecordedChangeCommand restores whole
 * saved states. What undo needs is saved in the constructor or at the start of apply, so a command
 * must be built on the rows it first runs on, and steps must be undone and redone in stack order.
 * The problem functions only return a message; apply does not repeat their checks.
 */
#include "phonelist/editing/ListCommands.h"

#include "phonelist/editing/ListSort.h"
#include "phonelist/model/PhoneListTable.h"

#include <QUndoStack>

#include <algorithm>
#include <utility>

namespace phonelist {
namespace {

QString number(qint64 value) {
    return QLocale().toString(value);
}

QString tooLongProblem(const CellBlock& block) {
    for (const QStringList& row : block) {
        for (const QString& cell : row) {
            // The first cell that is too long decides the message; a cell of exactly
            // kMaxTextLength passes.
            if (cell.size() > RecordSet::kMaxTextLength)
                return QStringLiteral("A cell holds %1 characters, more than the %2 a cell can "
                                      "hold. Nothing was changed.")
                    .arg(number(cell.size()), number(RecordSet::kMaxTextLength));
        }
    }
    return {};
}

// Takes 64 bits so that callers can add a position and a block size without overflowing int before
// the comparison.
QString tooManyRowsProblem(qint64 rows) {
    if (rows <= kMaxRows)
        return {};
    return QStringLiteral("The list would have %1 rows, more than the %2 a sheet can hold. "
                          "Nothing was changed.")
        .arg(number(rows), number(kMaxRows));
}

// The texts of a block row as a row of the set: missing cells empty, extra ones dropped.
phonelist::RowValues toRow(const RecordSet& set, const QStringList& texts) {
    phonelist::RowValues row = phonelist::emptyRow(set);
    for (int f = 0; f < row.size() && f < texts.size(); ++f)
        row[f] = texts[f];
    return row;
}

// The position after the last row holding any text: the empty rows from there on (a new
// list's thirty, say) are the first an import below the list fills.
int belowTheLastText(const RecordSet& set) {
    // Searches upwards from the end, so empty rows between filled ones are not counted as free.
    // Nulls and empty texts both count as no text; a list without any text gives 0.
    for (int r = set.RecordCount() - 1; r >= 0; --r)
        for (int f = 0; f < set.FieldCount(); ++f)
            if (const FieldValue value = set.ValueAt(r, f); value && !value->isEmpty())
                return r + 1;
    return 0;
}

const ListCommand* listCommandAt(const QUndoStack& stack, int index) {
    if (index < 0 || index >= stack.count())
        return nullptr;
    // The cast gives null for steps that are not ListCommands, such as RecordedChangeCommand, and
    // the callers then report that no cell texts change.
    return dynamic_cast<const ListCommand*>(stack.command(index));
}

} // namespace

// ---- TableRef

TableRef::TableRef(RecordSet& fixed) : m_lookup([&fixed]() -> RecordSet& { return fixed; }) {}

// The lookup is stored, not its result: each dereference calls it again, so one step may meet a
// different table on undo than on redo.
TableRef::TableRef(std::function<RecordSet&()> lookup) : m_lookup(std::move(lookup)) {}

// ---- ListCommand

ListCommand::ListCommand(TableRef set, const QString& text, bool changesCellTexts)
    : QUndoCommand(text), m_set(std::move(set)), m_changesCellTexts(changesCellTexts) {}

bool ListCommand::undoChangesCellTexts(const QUndoStack& stack) {
    // QUndoStack::index() is the position of the step redo would take, so the one undo would take
    // lies just before it. With nothing to undo this asks for -1 and gets null.
    const ListCommand* command = listCommandAt(stack, stack.index() - 1);
    return command && command->changesCellTexts();
}

bool ListCommand::redoChangesCellTexts(const QUndoStack& stack) {
    const ListCommand* command = listCommandAt(stack, stack.index());
    return command && command->changesCellTexts();
}

// The first run lets apply choose the current row and records it on both sides. Later runs set the
// recorded row afterwards, as the user may have moved to another row in the meantime, which would
// affect a result that depends on the current row, as in sorting.
void ListCommand::redo() {
    if (!m_applied) {
        m_currentBefore = m_set->CurrentPosition();
        apply();
        m_currentAfter = m_set->CurrentPosition();
        m_applied = true;
        return;
    }
    apply();
    phonelist::setCurrent(*m_set, m_currentAfter);
}

void ListCommand::undo() {
    // Rows come back first, since the row that was current may not exist until revert has restored
    // it.
    revert();
    phonelist::setCurrent(*m_set, m_currentBefore);
}

// ---- CellEditCommand

CellEditCommand::CellEditCommand(TableRef set, int row, int column, const FieldValue& value)
    : ListCommand(set, QStringLiteral("Edit Cell"), true), m_row(row), m_column(column),
      m_value(value), m_old(set->ValueAt(row, column)) {
    m_changed = {row, column, 1, 1};
    // Null and empty text are different values here, so changing one into the other still makes a
    // step.
    setObsolete(m_old == m_value);
}

QString CellEditCommand::problem(const FieldValue& value) {
    return value ? tooLongProblem({{*value}}) : QString();
}

void CellEditCommand::apply() {
    m_set->SetValueAt(m_row, m_column, m_value);
    phonelist::setCurrent(*m_set, m_row);
}

void CellEditCommand::revert() {
    m_set->SetValueAt(m_row, m_column, m_old);
}

// ---- InsertRowCommand

InsertRowCommand::InsertRowCommand(TableRef set, int position)
    : ListCommand(set, QStringLiteral("Insert Row"), false), m_position(position) {
    m_changed = {position, 0, 1, set->FieldCount()};
}

QString InsertRowCommand::problem(const RecordSet& set) {
    // Strictly less, as there must be room for one more row: a list of exactly kMaxRows is
    // refused.
    if (set.RecordCount() < kMaxRows)
        return {};
    return QStringLiteral("The list already has %1 rows, the most a sheet can hold. No row was "
                          "inserted.")
        .arg(number(kMaxRows));
}

void InsertRowCommand::apply() {
    phonelist::insertRow(*m_set, m_position, phonelist::emptyRow(*m_set));
    phonelist::setCurrent(*m_set, m_position);
}

void InsertRowCommand::revert() {
    phonelist::removeRow(*m_set, m_position);
}

// ---- DeleteRowCommand

DeleteRowCommand::DeleteRowCommand(TableRef set, int position)
    : ListCommand(set, QStringLiteral("Delete Row"), false), m_position(position),
      m_row(phonelist::rowAt(*set, position)) {
    m_changed = {position, 0, 1, set->FieldCount()};
}

void DeleteRowCommand::apply() {
    phonelist::removeRow(*m_set, m_position);
    // Deleting position 4 of 5 rows leaves 4, so row 3 becomes current; deleting the only row
    // gives -1, no current row.
    phonelist::setCurrent(*m_set, std::min(m_position, m_set->RecordCount() - 1));
}

void DeleteRowCommand::revert() {
    phonelist::insertRow(*m_set, m_position, m_row);
}

// ---- DeleteAllCommand

DeleteAllCommand::DeleteAllCommand(TableRef set, int rowCount)
    : ListCommand(set, QStringLiteral("Delete All"), false), m_rowCount(std::max(0, rowCount)) {
    m_changed = {0, 0, m_rowCount, set->FieldCount()};
}

void DeleteAllCommand::apply() {
    // Captured before the resize, which may already drop rows. It is taken again on each redo.
    m_before = phonelist::capture(*m_set);
    phonelist::resize(*m_set, m_rowCount);
    const phonelist::RowValues empty = phonelist::emptyRow(*m_set);
    // Resizing keeps rows that fit, so the kept ones must be overwritten too.
    for (int r = 0; r < m_rowCount; ++r)
        phonelist::writeRow(*m_set, r, empty);
    phonelist::setCurrent(*m_set, m_rowCount > 0 ? 0 : -1);
}

void DeleteAllCommand::revert() {
    phonelist::restore(*m_set, m_before);
}

// ---- PasteCommand

PasteCommand::PasteCommand(TableRef set, int top, int left, const CellBlock& block)
    : ListCommand(set, QStringLiteral("Paste"), true), m_block(block) {
    m_changed = {top, left, int(block.size()), blockColumns(block)};
}

QString PasteCommand::problem(const RecordSet& set, int top, int left, const CellBlock& block) {
    const int columns = blockColumns(block);
    if (block.isEmpty() || columns == 0)
        return QStringLiteral("There are no cells to paste.");
    // top may equal RecordCount, for pasting below the last row, but left must be an existing
    // column, as its name is looked up for the message below.
    if (top < 0 || top > set.RecordCount() || left < 0 || left >= set.FieldCount())
        return QStringLiteral("Choose a cell of the list to paste at.");
    // With 5 columns, a block 3 wide at column 3 would need 6, and the message says that only 2
    // are left.
    if (left + columns > set.FieldCount())
        return QStringLiteral("The cells to paste are %1 columns wide, but from the column "
                              "\"%2\" on the list has only %3. Nothing was changed.")
            .arg(number(columns), set.FieldDefinitionAt(left).name,
                 number(set.FieldCount() - left));
    const QString rows = tooManyRowsProblem(qint64(top) + block.size());
    return rows.isEmpty() ? tooLongProblem(block) : rows;
}

void PasteCommand::apply() {
    const CellRange& range = m_changed;
    // Saves only cells of rows that exist already. Pasting 4 rows at row 8 of a 10-row list saves
    // rows 8 and 9, then grows the list to 12; revert writes those two back and cuts it to 10.
    m_rowsBefore = m_set->RecordCount();
    m_old.clear();
    for (int r = range.top; r <= range.bottom() && r < m_rowsBefore; ++r) {
        phonelist::RowValues old;
        for (int c = range.left; c <= range.right(); ++c)
            old.append(m_set->ValueAt(r, c));
        m_old.append(old);
    }
    if (range.bottom() >= m_rowsBefore)
        phonelist::resize(*m_set, range.bottom() + 1);
    for (int i = 0; i < range.rows; ++i) {
        const QStringList& texts = m_block[i];
        for (int j = 0; j < range.columns; ++j) {
            const FieldValue value = j < texts.size() ? texts[j] : QString();
            // Cells that already hold the value are not written. A null differs from an empty
            // text, so it is replaced by one.
            if (m_set->ValueAt(range.top + i, range.left + j) != value)
                m_set->SetValueAt(range.top + i, range.left + j, value);
        }
    }
    phonelist::setCurrent(*m_set, range.top);
}

void PasteCommand::revert() {
    const CellRange& range = m_changed;
    // Runs over the saved rows, not the whole range; rows that paste added have no old values and
    // go with the resize.
    for (int i = 0; i < m_old.size(); ++i) {
        for (int j = 0; j < range.columns; ++j) {
            if (m_set->ValueAt(range.top + i, range.left + j) != m_old[i][j])
                m_set->SetValueAt(range.top + i, range.left + j, m_old[i][j]);
        }
    }
    phonelist::resize(*m_set, m_rowsBefore);
}

// ---- ClearCellsCommand

ClearCellsCommand::ClearCellsCommand(TableRef set, const CellRange& range, Kind kind)
    : ListCommand(set, kind == Cut ? QStringLiteral("Cut") : QStringLiteral("Clear"), true) {
    m_changed = range;
    // The old values are read here, not in apply, so the range must lie inside the list when the
    // command is built.
    for (int r = range.top; r <= range.bottom(); ++r) {
        phonelist::RowValues old;
        for (int c = range.left; c <= range.right(); ++c)
            old.append(set->ValueAt(r, c));
        m_old.append(old);
    }
}

void ClearCellsCommand::apply() {
    const CellRange& range = m_changed;
    for (int r = range.top; r <= range.bottom(); ++r) {
        for (int c = range.left; c <= range.right(); ++c) {
            // Compares with an empty text rather than testing for emptiness, so nulls are turned
            // into empty texts as well.
            if (m_set->ValueAt(r, c) != FieldValue(QString()))
                m_set->SetValueAt(r, c, QString());
        }
    }
}

void ClearCellsCommand::revert() {
    const CellRange& range = m_changed;
    for (int i = 0; i < range.rows; ++i) {
        for (int j = 0; j < range.columns; ++j) {
            if (m_set->ValueAt(range.top + i, range.left + j) != m_old[i][j])
                m_set->SetValueAt(range.top + i, range.left + j, m_old[i][j]);
        }
    }
}

// ---- SortCommand

SortCommand::SortCommand(TableRef set, int column, Qt::SortOrder direction, const QLocale& locale)
    : ListCommand(set, QStringLiteral("Sort"), false), m_column(column), m_direction(direction),
      m_locale(locale) {
    m_changed = {0, 0, set->RecordCount(), set->FieldCount()};
}

void SortCommand::apply() {
    // The order is worked out once and kept, so redo repeats the same arrangement. Entry r names
    // the old position of the row that goes to r.
    if (m_order.isEmpty())
        m_order = phonelist::sortedOrder(*m_set, m_column, m_direction, m_locale);
    const int current = m_set->CurrentPosition();
    reorder(m_order);
    // The current row's new position is where its old one stands in the order: with {2, 0, 1}, row
    // 0 moves to position 1.
    if (current >= 0)
        phonelist::setCurrent(
            *m_set, int(std::find(m_order.begin(), m_order.end(), current) - m_order.begin()));
}

// Inverts the order: {2, 0, 1} gives back = {1, 2, 0}, so position 0 takes its row from 1, where
// sorting had put it.
void SortCommand::revert() {
    QVector<int> back(m_order.size());
    for (int i = 0; i < m_order.size(); ++i)
        back[m_order[i]] = i;
    reorder(back);
}

void SortCommand::reorder(const QVector<int>& sourceOf) {
    // All rows are copied before any is written, since writing in place would overwrite rows still
    // needed as sources.
    QVector<phonelist::RowValues> rows;
    rows.reserve(sourceOf.size());
    for (int r = 0; r < sourceOf.size(); ++r)
        rows.append(phonelist::rowAt(*m_set, r));
    for (int r = 0; r < sourceOf.size(); ++r)
        phonelist::writeRow(*m_set, r, rows[sourceOf[r]]);
}

// ---- ReplaceRowsCommand

ReplaceRowsCommand::ReplaceRowsCommand(TableRef set, const CellBlock& rows, Mode mode)
    : ListCommand(set, QStringLiteral("Import"), true), m_rows(rows), m_mode(mode) {
    const int top = mode == Append ? belowTheLastText(*set) : 0;
    m_changed = {top, 0, int(rows.size()), set->FieldCount()};
}

QString ReplaceRowsCommand::problem(const RecordSet& set, const CellBlock& rows, Mode mode) {
    // An import counts from the first free row, not from RecordCount, as it fills the empty rows
    // at the end before the list grows.
    const QString tooMany =
        tooManyRowsProblem(qint64(mode == Append ? belowTheLastText(set) : 0) + rows.size());
    return tooMany.isEmpty() ? tooLongProblem(rows) : tooMany;
}

void ReplaceRowsCommand::apply() {
    m_rowsBefore = m_set->RecordCount();
    if (m_mode == Replace)
        m_before = phonelist::capture(*m_set);
    const int top = m_mode == Append ? belowTheLastText(*m_set) : 0;
    // Kept for revert, because once the imported texts are in, belowTheLastText would give another
    // position.
    m_top = top;
    m_filledRows.clear();
    // The rows taken over hold no text but may hold nulls, so they are saved to be given back
    // exactly. With 30 rows, text down to row 3 and 40 imported, top is 4: rows 4 to 29 are saved
    // and 14 more are added.
    if (m_mode == Append)
        for (int r = top; r < m_rowsBefore && r - top < m_rows.size(); ++r)
            m_filledRows.append(phonelist::rowAt(*m_set, r));
    // Cuts surplus rows only and never grows the list; the loop below overwrites what is left and
    // inserts the rest at the end.
    if (m_mode == Replace)
        phonelist::resize(*m_set, int(std::min<qsizetype>(m_set->RecordCount(), m_rows.size())));
    for (int i = 0; i < m_rows.size(); ++i) {
        const phonelist::RowValues row = toRow(*m_set, m_rows[i]);
        if (top + i < m_set->RecordCount())
            phonelist::writeRow(*m_set, top + i, row);
        else
            phonelist::insertRow(*m_set, top + i, row);
    }
    // An empty import leaves the current row alone when appending, but replacing with nothing
    // empties the list, so no row can be current.
    if (!m_rows.isEmpty())
        phonelist::setCurrent(*m_set, top);
    else if (m_mode == Replace)
        phonelist::setCurrent(*m_set, -1);
}

void ReplaceRowsCommand::revert() {
    if (m_mode == Append) {
        // Drops the added rows first, then writes back the rows that had been filled.
        phonelist::resize(*m_set, m_rowsBefore);
        for (int i = 0; i < m_filledRows.size(); ++i)
            phonelist::writeRow(*m_set, m_top + i, m_filledRows[i]);
        return;
    }
    phonelist::restore(*m_set, m_before);
}

// ---- RecordedChangeCommand

RecordedChangeCommand::RecordedChangeCommand(TableRef set, const QString& text,
                                             phonelist::ListState before,
                                             phonelist::ListState after)
    : QUndoCommand(text), m_set(std::move(set)), m_before(std::move(before)),
      m_after(std::move(after)) {}

void RecordedChangeCommand::redo() {
    // QUndoStack::push calls redo at once, when the change is already in the rows. The flag is
    // cleared by that call, so each later redo restores the state after the change.
    if (std::exchange(m_made, false))
        return;
    phonelist::restore(*m_set, m_after);
}

void RecordedChangeCommand::undo() {
    phonelist::restore(*m_set, m_before);
}

} // namespace phonelist
