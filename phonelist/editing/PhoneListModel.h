#pragma once

#include <QAbstractTableModel>
#include <QPointer>

#include "phonelist/editing/CellBlock.h"
#include "phonelist/editing/ListCommands.h"
#include "phonelist/editing/ListFinder.h"
#include "phonelist/model/ListRows.h"
#include "phonelist/model/RecordSet.h"

class QUndoStack;

namespace core {
class DialogSeam;
} // namespace core

namespace phonelist {

// The grid's view of a record set: one line per row in table order, one column per field
// headed by its name. Edits write into the record set, as an undo step on the undo stack when
// one is given; every change a user makes that reaches it is announced by cellEdited. A value
// the record set refuses is told through the dialog seam, which stays the caller's.
class PhoneListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PhoneListModel(core::DialogSeam& seam, QObject* parent = nullptr);

    // Binds the model to another record set (or none); the caller keeps it alive.
    void setRecordSet(RecordSet* set);
    RecordSet* recordSet() const { return m_set; }
    bool hasTable() const { return m_set != nullptr; }
    // Grows at every binding, so a caller tells a table put in place meanwhile from the one
    // it saw.
    int binding() const { return m_binding; }
    // The bound record set's cursor: its current position, -1 with no current row or none
    // bound; moving it is the grid's selection followed.
    int tableCursor() const;
    void moveTableCursor(int position);
    // The bound record set's own count of rows, which the grid's lags while a row comes or
    // goes.
    int tableRowCount() const { return m_set ? m_set->RecordCount() : 0; }
    // The record set bound when a step made now runs later: the steps of the grid follow a
    // new binding. Only for steps run while one is bound.
    phonelist::TableRef boundTable();
    // Edits made in the grid become steps on this stack (nullptr writes them directly).
    void setUndoStack(QUndoStack* stack) { m_undoStack = stack; }
    // Between these, changed cells are not announced one by one: the end announces every
    // cell as changed once, so a change of thousands of cells costs the view one update.
    // Rows added or removed are still announced as they happen. Calls may nest.
    void beginBulkChange();
    void endBulkChange();
    // True between the "about to" and the done signal of a row being added or removed.
    bool rowsChanging() const { return m_rowsChanging; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // What the grid's editing commands read of the bound record set; each needs one bound.
    CellBlock readBlock(const CellRange& range) const;
    // Why a paste at top, left would be refused, or empty.
    QString pasteProblem(int top, int left, const CellBlock& block) const;
    ListState state() const;
    FindResult find(const QString& text, CellPosition from, bool forward) const;

signals:
    // A user's edit changed the text of a cell in the record set.
    void cellEdited(int row, int column);
    // A row has gone from the record set; position is where it stood.
    void rowDeleted(int position);
    // The bound record set's cursor moved to position (-1: no current row).
    void tableCursorMoved(int position);

private:
    void onAboutToAppend(int position);
    void onAppended(int position);
    void onAboutToRemove(int position);
    void onRemoved(int position);
    void onValueChanged(int position, int field);

    core::DialogSeam& m_dialogs;
    QPointer<RecordSet> m_set;
    int m_rows = 0;
    int m_columns = 0;
    int m_binding = 0;
    bool m_rowsChanging = false;
    QUndoStack* m_undoStack = nullptr;
    int m_bulkDepth = 0;
    bool m_bulkChanged = false;
};

} // namespace phonelist
