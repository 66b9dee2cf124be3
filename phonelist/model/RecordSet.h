#pragma once

#include <QObject>
#include <QString>
#include <QVector>

#include <optional>
#include <stdexcept>

namespace phonelist {

// An in-memory record set: named text fields, rows appended at the end, and one cursor that
// is on a row or past the last one. Operations that need a current row fail with the
// description a record set gives.
using FieldValue = std::optional<QString>; // no value is a null, distinct from an empty text

class RecordSetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class RecordSet : public QObject {
    Q_OBJECT
public:
    // Field types, field attributes and cursor types, numbered as the classic record set
    // numbers them.
    enum class FieldType : int { VariableText = 200 };
    enum class FieldAttributes : int { MayBeNull = 32 };
    enum class CursorKind : int { ForwardOnly = 0, Dynamic = 2 };
    // The longest text a field takes: what one spreadsheet cell can hold.
    static constexpr int kMaxTextLength = 32767;

    using Bookmark = quint64;

    struct FieldDefinition {
        QString name;
        FieldType type;
        int definedSize;
        FieldAttributes attributes;
    };

    class Field {
    public:
        FieldValue Value() const;
        void SetValue(const FieldValue& value) const;
        QString Name() const;

    private:
        friend class RecordSet;
        Field(RecordSet* set, int index) : m_set(set), m_index(index) {}
        RecordSet* m_set;
        int m_index;
    };

    explicit RecordSet(QObject* parent = nullptr);

    void AppendField(const QString& name, FieldType type, int definedSize,
                     FieldAttributes attributes);
    void SetCursorType(CursorKind cursorType);
    CursorKind CursorType() const { return m_cursorType; }
    void Open();
    bool IsOpen() const { return m_open; }

    int FieldCount() const { return int(m_fields.size()); }
    const FieldDefinition& FieldDefinitionAt(int index) const;
    Field Fields(int index);

    void AddNew();
    void Update();
    void Delete();
    void MoveFirst();
    void MoveNext();
    void Move(int rows);
    bool Eof() const;
    Bookmark GetBookmark() const;
    void SetBookmark(Bookmark bookmark);
    int RecordCount() const { return int(m_rows.size()); }

    // Direct access for the grid: row positions count from 0.
    int CurrentPosition() const; // -1 when there is no current row
    void SetCurrentPosition(int position);
    FieldValue ValueAt(int position, int field) const;
    void SetValueAt(int position, int field, const FieldValue& value);

signals:
    // The "about to" signals come before the rows change, so a view can follow each step.
    void rowAboutToBeAppended(int position);
    void rowAppended(int position);
    void rowAboutToBeRemoved(int position);
    void rowRemoved(int position);
    void valueChanged(int position, int field);
    void currentChanged(int position);

private:
    struct Row {
        Bookmark id;
        QVector<FieldValue> values;
    };

    void requireOpen() const;
    int requireCurrent() const;
    void requireField(int index) const;
    void checkLength(const FieldValue& value) const;
    void setPosition(int position, bool deleted);

    QVector<FieldDefinition> m_fields;
    QVector<Row> m_rows;
    CursorKind m_cursorType = CursorKind::ForwardOnly;
    bool m_open = false;
    int m_position = 0;       // index of the current row, or of the row after a deleted one
    bool m_onDeleted = false; // the current row has just been deleted
    Bookmark m_nextId = 1;
};

} // namespace phonelist
