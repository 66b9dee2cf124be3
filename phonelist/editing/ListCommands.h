#pragma once

#include "phonelist/editing/CellBlock.h"
#include "phonelist/model/ListRows.h"
#include "phonelist/model/RecordSet.h"

#include <QLocale>
#include <QUndoCommand>
#include <QVector>

#include <functional>

class QUndoStack;

// The edits of the list as undo steps. Each command is one step: redo makes the change, undo
// gives back the rows exactly (nulls included) and the row that was current before it; redo
// after undo gives back the rows and the current row it left the first time.
namespace phonelist {

// The record set a step works on, found each time the step runs. The grid's steps follow the
// table bound to it: "Delete All" binds a new table, which holds, once that step is undone,
// the very rows the steps before it were made on. A fixed table must outlive its steps.
class TableRef {
public:
    TableRef(RecordSet& fixed);
    explicit TableRef(std::function<RecordSet&()> lookup);

    RecordSet& operator*() const { return m_lookup(); }
    RecordSet* operator->() const { return &m_lookup(); }

private:
    std::function<RecordSet&()> m_lookup;
};

class ListCommand : public QUndoCommand {
public:
    // Whether the step changes the texts of cells (paste, clear, an edit, an import), which
    // the program stamps as a change in both directions; row commands and sorting do not.
    bool changesCellTexts() const { return m_changesCellTexts; }
    // The cells the step changed, for the window to show after undo or redo.
    CellRange changedCells() const { return m_changed; }

    // Whether the step that QUndoStack::undo() or redo() would take now changes cell texts.
    static bool undoChangesCellTexts(const QUndoStack& stack);
    static bool redoChangesCellTexts(const QUndoStack& stack);

    void redo() final;
    void undo() final;

protected:
    ListCommand(TableRef set, const QString& text, bool changesCellTexts);

    // Makes the change, from the rows as they were before it.
    virtual void apply() = 0;
    // Takes it back, from the rows as apply left them.
    virtual void revert() = 0;

    TableRef m_set;
    CellRange m_changed;

private:
    bool m_changesCellTexts;
    bool m_applied = false;
    int m_currentBefore = -1;
    int m_currentAfter = -1;
};

// One cell given a new value; the edited row becomes current. Made before the value reaches
// the set, as the old value is read then; a value equal to the old one makes the command
// obsolete, so the stack drops it.
class CellEditCommand : public ListCommand {
public:
    CellEditCommand(TableRef set, int row, int column, const FieldValue& value);

    // Why the value cannot go into a cell, or an empty text.
    static QString problem(const FieldValue& value);

private:
    void apply() override;
    void revert() override;

    int m_row;
    int m_column;
    FieldValue m_value;
    FieldValue m_old;
};

// A row of empty texts placed at `position` (0 to RecordCount; below the current row is its
// position + 1), which becomes current. The rows from there on move down one place.
class InsertRowCommand : public ListCommand {
public:
    InsertRowCommand(TableRef set, int position);

    // Why no row can be inserted, or an empty text.
    static QString problem(const RecordSet& set);

private:
    void apply() override;
    void revert() override;

    int m_position;
};

// The row at `position` removed; the row that moves into its place, or the new last row, is
// current after it.
class DeleteRowCommand : public ListCommand {
public:
    DeleteRowCommand(TableRef set, int position);

private:
    void apply() override;
    void revert() override;

    int m_position;
    phonelist::RowValues m_row;
};

// Every row replaced by `rowCount` rows of empty texts, the first one current.
class DeleteAllCommand : public ListCommand {
public:
    DeleteAllCommand(TableRef set, int rowCount);

private:
    void apply() override;
    void revert() override;

    int m_rowCount;
    phonelist::ListState m_before;
};

// A block of texts written from a cell on, rows of empty texts appended below the list where
// the block reaches past it; the top row of the block becomes current.
class PasteCommand : public ListCommand {
public:
    PasteCommand(TableRef set, int top, int left, const CellBlock& block);

    // Why the block cannot be pasted at that cell (no cells, too wide, too many rows, a text
    // too long), or an empty text. `top` may be RecordCount, pasting below the last row.
    static QString problem(const RecordSet& set, int top, int left, const CellBlock& block);

private:
    void apply() override;
    void revert() override;

    CellBlock m_block;
    int m_rowsBefore = 0;
    QVector<phonelist::RowValues> m_old; // the covered cells of the rows that were there
};

// The cells of a range given empty texts: "Clear", and the second half of "Cut".
class ClearCellsCommand : public ListCommand {
public:
    enum Kind { Clear, Cut };
    ClearCellsCommand(TableRef set, const CellRange& range, Kind kind = Clear);

private:
    void apply() override;
    void revert() override;

    QVector<phonelist::RowValues> m_old;
};

// The rows sorted by one column (see listsort::sortedOrder); the current row keeps its row.
class SortCommand : public ListCommand {
public:
    SortCommand(TableRef set, int column, Qt::SortOrder direction,
                const QLocale& locale = QLocale());

private:
    void apply() override;
    void revert() override;
    void reorder(const QVector<int>& sourceOf);

    int m_column;
    Qt::SortOrder m_direction;
    QLocale m_locale;
    QVector<int> m_order;
};

// Imported rows, replacing the list or added below it; the first imported row becomes current
// (none when nothing replaces the list). Added below, they take the empty rows after the last
// row holding any text first, and only then does the list grow. Rows wider than the list are
// cut to its columns.
class ReplaceRowsCommand : public ListCommand {
public:
    enum Mode { Replace, Append };
    ReplaceRowsCommand(TableRef set, const CellBlock& rows, Mode mode);

    // Why the rows cannot be taken (too many, a text too long), or an empty text.
    static QString problem(const RecordSet& set, const CellBlock& rows, Mode mode);

private:
    void apply() override;
    void revert() override;

    CellBlock m_rows;
    Mode m_mode;
    int m_rowsBefore = 0;
    phonelist::ListState m_before;
    int m_top = 0;
    QVector<phonelist::RowValues> m_filledRows; // the empty rows below the list an addition took
};

// A change that other code has already made, kept as the rows and current row before and
// after it: the guarded row procedures run their own steps, and this makes them one undo step.
// The first redo finds the change made and leaves the rows alone. It does not count as
// changing cell texts, as those procedures do not stamp.
class RecordedChangeCommand : public QUndoCommand {
public:
    RecordedChangeCommand(TableRef set, const QString& text, phonelist::ListState before,
                          phonelist::ListState after);

    void redo() override;
    void undo() override;

private:
    TableRef m_set;
    phonelist::ListState m_before;
    phonelist::ListState m_after;
    bool m_made = true;
};

} // namespace phonelist
