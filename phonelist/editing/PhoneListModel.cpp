/*
 * Puts the bound record set before Qt's views and writes their edits back. The set's signals drive
 * the model: each pair of "about to" and done signals becomes a begin and end call for one row,
 * and a changed value becomes dataChanged. Views are given m_rows and m_columns, which follow
 * those signals, because Qt needs the old count until a change has been announced. Edits go
 * through the undo stack when there is one, otherwise straight into the set.
 */
#include "phonelist/editing/PhoneListModel.h"

#include "core/Dialogs.h"
#include "phonelist/editing/ListCommands.h"
#include "phonelist/model/RecordSet.h"

#include <QUndoStack>

#include <utility>

namespace phonelist {

PhoneListModel::PhoneListModel(core::DialogSeam& seam, QObject* parent)
    : QAbstractTableModel(parent), m_dialogs(seam) {}

void PhoneListModel::setRecordSet(RecordSet* set) {
    beginResetModel();
    // Disconnecting by receiver also drops the lambda on destroyed, so an old set that dies later
    // cannot unbind the new one. When that lambda is the caller, the QPointer already reads null
    // and there is nothing to disconnect.
    if (m_set)
        disconnect(m_set, nullptr, this, nullptr);
    m_set = set;
    ++m_binding;
    m_rows = set ? set->RecordCount() : 0;
    m_columns = set ? set->FieldCount() : 0;
    if (set) {
        connect(set, &RecordSet::rowAboutToBeAppended, this, &PhoneListModel::onAboutToAppend);
        connect(set, &RecordSet::rowAppended, this, &PhoneListModel::onAppended);
        connect(set, &RecordSet::rowAboutToBeRemoved, this, &PhoneListModel::onAboutToRemove);
        connect(set, &RecordSet::rowRemoved, this, &PhoneListModel::onRemoved);
        connect(set, &RecordSet::valueChanged, this, &PhoneListModel::onValueChanged);
        connect(set, &RecordSet::currentChanged, this, &PhoneListModel::tableCursorMoved);
        connect(set, &QObject::destroyed, this, [this] { setRecordSet(nullptr); });
    }
    endResetModel();
}

int PhoneListModel::tableCursor() const {
    return m_set ? m_set->CurrentPosition() : -1;
}

void PhoneListModel::moveTableCursor(int position) {
    if (m_set)
        m_set->SetCurrentPosition(position);
}

CellBlock PhoneListModel::readBlock(const CellRange& range) const {
    // The qualified name reaches the free function; a plain readBlock would find this member
    // instead.
    return phonelist::readBlock(*m_set, range);
}

QString PhoneListModel::pasteProblem(int top, int left, const CellBlock& block) const {
    return PasteCommand::problem(*m_set, top, left, block);
}

ListState PhoneListModel::state() const {
    return capture(*m_set);
}

FindResult PhoneListModel::find(const QString& text, CellPosition from, bool forward) const {
    const ListFinder finder(*m_set);
    return forward ? finder.findNext(text, from) : finder.findPrevious(text, from);
}

phonelist::TableRef PhoneListModel::boundTable() {
    // The lambda looks up m_set each time it runs and captures this model, which must therefore
    // outlive the steps that hold it.
    return phonelist::TableRef([this]() -> RecordSet& { return *m_set; });
}

int PhoneListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int PhoneListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_columns;
}

QVariant PhoneListModel::data(const QModelIndex& index, int role) const {
    if (!m_set || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return m_set->ValueAt(index.row(), index.column()).value_or(QString());
}

QVariant PhoneListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || !m_set)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_columns ? m_set->FieldDefinitionAt(section).name
                                                   : QVariant();
    return section >= 0 && section < m_rows ? QVariant(section + 1) : QVariant();
}

Qt::ItemFlags PhoneListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

bool PhoneListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!m_set || role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    const QString text = value.toString();
    // A null counts as empty, as it does in data(), so closing the editor on an untouched blank
    // cell succeeds without an undo step or cellEdited.
    if (m_set->ValueAt(index.row(), index.column()).value_or(QString()) == text)
        return true;
    // The step reads the old value, so it is made before the new one reaches the set. A value
    // the set cannot take goes the direct way, where the set refuses it with its own message.
    if (m_undoStack && phonelist::CellEditCommand::problem(text).isEmpty()) {
        // push() runs the step at once, so the edit is carried out before cellEdited goes out, as
        // on the direct way below.
        m_undoStack->push(
            new phonelist::CellEditCommand(boundTable(), index.row(), index.column(), text));
        emit cellEdited(index.row(), index.column());
        return true;
    }
    try {
        m_set->SetValueAt(index.row(), index.column(), text);
    } catch (const std::exception& failure) {
        // The editor already keeps texts within what a cell holds; anything else is told.
        core::messageBox(m_dialogs, QString::fromUtf8(failure.what()), core::Exclamation);
        return false;
    }
    emit cellEdited(index.row(), index.column());
    return true;
}

void PhoneListModel::onAboutToAppend(int position) {
    m_rowsChanging = true;
    beginInsertRows(QModelIndex(), position, position);
}

void PhoneListModel::onAppended(int position) {
    // The count changes before endInsertRows, because views ask for rowCount during that call and
    // must find the new row.
    ++m_rows;
    endInsertRows();
    m_rowsChanging = false;
}

void PhoneListModel::onAboutToRemove(int position) {
    m_rowsChanging = true;
    beginRemoveRows(QModelIndex(), position, position);
}

void PhoneListModel::onRemoved(int position) {
    --m_rows;
    endRemoveRows();
    m_rowsChanging = false;
    // Sent last, when the count is settled and rowsChanging() is false again, so receivers can
    // query the model.
    emit rowDeleted(position);
}

void PhoneListModel::beginBulkChange() {
    ++m_bulkDepth;
}

void PhoneListModel::endBulkChange() {
    // The order of the tests matters: an unmatched end leaves the depth at 0, and the flag is
    // cleared only by the outermost end. After two begins and a changed cell, the first end lowers
    // the depth to 1 and returns with the flag still set; the second reaches 0, clears it and
    // sends one dataChanged.
    if (m_bulkDepth == 0 || --m_bulkDepth > 0 || !std::exchange(m_bulkChanged, false))
        return;
    if (m_rows > 0 && m_columns > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, m_columns - 1),
                         {Qt::DisplayRole, Qt::EditRole});
}

void PhoneListModel::onValueChanged(int position, int field) {
    if (m_bulkDepth > 0) {
        m_bulkChanged = true;
        return;
    }
    const QModelIndex cell = index(position, field);
    emit dataChanged(cell, cell, {Qt::DisplayRole, Qt::EditRole});
}

} // namespace phonelist
