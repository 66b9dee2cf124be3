/*
 * Keeps rows in memory with a single cursor and signals changes to them. Fields are defined first,
 * then Open freezes them and allows rows and cursor moves. The cursor's state is m_position
 * together with m_onDeleted; CurrentPosition turns the pair into a row index or -1, and
 * requireCurrent turns -1 into an error. Cursor moves go through setPosition, while AddNew and
 * Delete set the pair themselves so that their signals come in step with the row change.
 */
#include "phonelist/model/RecordSet.h"

namespace phonelist {

namespace {
const char* const kNoCurrentRecord =
    "Either BOF or EOF is True, or the current record has been deleted. Requested operation "
    "requires a current record.";
}

FieldValue RecordSet::Field::Value() const {
    const int position = m_set->requireCurrent();
    m_set->requireField(m_index);
    return m_set->m_rows[position].values[m_index];
}

// Goes through SetValueAt, so the length check and the valueChanged signal apply here too.
void RecordSet::Field::SetValue(const FieldValue& value) const {
    const int position = m_set->requireCurrent();
    m_set->SetValueAt(position, m_index, value);
}

QString RecordSet::Field::Name() const {
    m_set->requireField(m_index);
    return m_set->m_fields[m_index].name;
}

RecordSet::RecordSet(QObject* parent) : QObject(parent) {}

void RecordSet::AppendField(const QString& name, FieldType type, int definedSize,
                            FieldAttributes attributes) {
    if (m_open)
        throw RecordSetError("Operation is not allowed when the object is open.");
    m_fields.push_back({name, type, definedSize, attributes});
}

void RecordSet::SetCursorType(CursorKind cursorType) {
    if (m_open)
        throw RecordSetError("Operation is not allowed when the object is open.");
    m_cursorType = cursorType;
}

void RecordSet::Open() {
    if (m_open)
        throw RecordSetError("Operation is not allowed when the object is open.");
    m_open = true;
    // With no rows yet, position 0 is already past the end, so a newly opened set is at Eof.
    m_position = 0;
    m_onDeleted = false;
}

const RecordSet::FieldDefinition& RecordSet::FieldDefinitionAt(int index) const {
    requireField(index);
    return m_fields[index];
}

RecordSet::Field RecordSet::Fields(int index) {
    requireField(index);
    return Field(this, index);
}

void RecordSet::AddNew() {
    requireOpen();
    // Taken before the row exists: a cursor at the end would otherwise already seem on it.
    const int before = CurrentPosition();
    const int position = int(m_rows.size());
    emit rowAboutToBeAppended(position);
    // Ids come from a counter and are not reused, so a bookmark keeps naming its row when others
    // are removed. The new row's values all start as null.
    m_rows.push_back({m_nextId++, QVector<FieldValue>(m_fields.size())});
    // The cursor is moved before rowAppended, so a slot that asks for the current row gets the new
    // one.
    m_position = position;
    m_onDeleted = false;
    emit rowAppended(position);
    if (before != position)
        emit currentChanged(position);
}

void RecordSet::Update() {
    requireCurrent();
}

void RecordSet::Delete() {
    const int position = requireCurrent();
    emit rowAboutToBeRemoved(position);
    m_rows.removeAt(position);
    // Set before rowRemoved is sent: the following row has slid into m_position, and without the
    // mark it would pass for the current row.
    m_onDeleted = true;
    emit rowRemoved(position);
    emit currentChanged(-1);
}

void RecordSet::MoveFirst() {
    requireOpen();
    if (m_rows.isEmpty())
        throw RecordSetError(kNoCurrentRecord);
    setPosition(0, false);
}

void RecordSet::MoveNext() {
    requireOpen();
    if (!m_onDeleted && m_position >= m_rows.size())
        throw RecordSetError(kNoCurrentRecord);
    // After a deletion the row that followed the deleted one already sits at m_position.
    setPosition(m_onDeleted ? m_position : m_position + 1, false);
}

void RecordSet::Move(int rows) {
    requireOpen();
    if (rows == 0) {
        requireCurrent();
        return;
    }
    // After a deletion the next row already holds m_position, so a forward move is one step
    // shorter. With row 2 deleted, Move(1) gives 2 + 1 - 1 = 2, the row that followed, and
    // Move(-1) gives 1. The sum is 64-bit so that a large `rows` cannot overflow it.
    const qint64 target = qint64(m_position) + rows - (m_onDeleted && rows > 0 ? 1 : 0);
    if (target < 0 || (Eof() && rows > 0))
        throw RecordSetError(kNoCurrentRecord);
    // A move beyond the last row stops just past it, at Eof, instead of failing.
    setPosition(int(qMin<qint64>(target, m_rows.size())), false);
}

bool RecordSet::Eof() const {
    // False on a deleted row, even when that was the last one: there is no current row, but
    // MoveNext is still needed to reach the end.
    return !m_onDeleted && m_position >= m_rows.size();
}

RecordSet::Bookmark RecordSet::GetBookmark() const {
    return m_rows[requireCurrent()].id;
}

void RecordSet::SetBookmark(Bookmark bookmark) {
    requireOpen();
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].id == bookmark) {
            setPosition(i, false);
            return;
        }
    }
    // Also where the bookmark of a deleted row ends up, as its id is no longer found.
    throw RecordSetError("Record not found for the given bookmark.");
}

int RecordSet::CurrentPosition() const {
    return (m_open && !m_onDeleted && m_position < m_rows.size()) ? m_position : -1;
}

void RecordSet::SetCurrentPosition(int position) {
    requireOpen();
    if (position < 0 || position >= m_rows.size())
        throw RecordSetError(kNoCurrentRecord);
    setPosition(position, false);
}

FieldValue RecordSet::ValueAt(int position, int field) const {
    requireField(field);
    if (position < 0 || position >= m_rows.size())
        throw RecordSetError(kNoCurrentRecord);
    return m_rows[position].values[field];
}

void RecordSet::SetValueAt(int position, int field, const FieldValue& value) {
    requireField(field);
    if (position < 0 || position >= m_rows.size())
        throw RecordSetError(kNoCurrentRecord);
    checkLength(value);
    m_rows[position].values[field] = value;
    // Sent even when the new value equals the old one. The cursor plays no part and does not move.
    emit valueChanged(position, field);
}

void RecordSet::requireOpen() const {
    if (!m_open)
        throw RecordSetError("Operation is not allowed when the object is closed.");
}

int RecordSet::requireCurrent() const {
    requireOpen();
    const int position = CurrentPosition();
    if (position < 0)
        throw RecordSetError(kNoCurrentRecord);
    return position;
}

void RecordSet::requireField(int index) const {
    if (index < 0 || index >= m_fields.size())
        throw RecordSetError("Item cannot be found in the collection corresponding to the "
                             "requested name or ordinal.");
}

// A null has no length and passes. The field's declared size is not compared here.
void RecordSet::checkLength(const FieldValue& value) const {
    if (value && value->size() > kMaxTextLength)
        throw RecordSetError("The text is longer than the 32,767 characters a cell can hold.");
}

void RecordSet::setPosition(int position, bool deleted) {
    // Compares what CurrentPosition reports, not m_position itself. Stepping from a deleted last
    // row to the end is -1 before and after, so no signal is sent.
    const int before = CurrentPosition();
    m_position = position;
    m_onDeleted = deleted;
    const int after = CurrentPosition();
    if (before != after)
        emit currentChanged(after);
}

} // namespace phonelist
