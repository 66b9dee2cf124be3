#pragma once

#include "core/ImportPreview.h"
#include "phonelist/addressbook/DelimitedTextReader.h"
#include "phonelist/model/ContactRow.h"
#include "phonelist/model/RecordSet.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

// The preview of contacts about to be imported into the list: what was found, which of them
// the list holds already, and, for a delimited file, what each of its columns feeds. Any
// source of rows can show it (a file, a directory); only a file of columns adds them.
namespace phonelist {

class ContactsPreview : public core::ImportPreview {
public:
    // `source` names where the rows come from, as the summary says it ("people.csv").
    ContactsPreview(const QString& source, ContactRows rows, const RecordSet& list);

    // Reads the delimited file again with another mapping; throws as the import does.
    using Reread = std::function<ContactRows(const ColumnMapping&)>;
    // The columns of the delimited file the rows were read from with `mapping`.
    void setColumns(const DelimitedColumns& columns, const ColumnMapping& mapping, Reread reread);

    const QString& source() const { return m_source; }
    const ContactRows& rows() const { return m_rows; }
    const ColumnMapping& mapping() const { return m_mapping; }
    // The rows to import: all of them, or those the list does not hold yet.
    ContactRows rowsToImport(bool skipInList) const;

    QString summary() const override;
    QStringList captions() const override;
    int rowCount() const override;
    QStringList row(int index) const override;
    bool isInList(int index) const override;
    int inListCount() const override;
    QStringList sourceColumns() const override;
    QStringList feedChoices(int column) const override;
    int feed(int column) const override;
    QString setFeed(int column, int item) override;

private:
    struct Listed {
        QStringList numbers;
        QString email;
    };

    void findInList();
    int feedOf(int column) const;

    QString m_source;
    ContactRows m_rows;
    QList<bool> m_inList;
    int m_inListCount = 0;
    QHash<QString, QList<Listed>> m_listed; // the list's contacts by their name
    DelimitedColumns m_columns;
    ColumnMapping m_mapping;
    Reread m_reread;
};

} // namespace phonelist
