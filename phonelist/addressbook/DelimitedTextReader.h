#pragma once

#include "phonelist/model/ContactRow.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

class QIODevice;

// Delimited text (CSV and its kin) read into the list's rows, record by record as the file is
// read. The delimiter, the encoding and whether the first line is a header are told from the
// content. A record whose eight texts all come out empty is left out. A file that cannot be
// read, or more contacts than a sheet holds, throw AddressBookError with the line at fault.
namespace phonelist {

// What a column of the file feeds: one of the list's columns (0 to 7), or one of these.
enum ColumnFeed : int {
    kFeedsNothing = -1,
    kFeedsByHeader = -2, // in a mapping: as the header's rules say
    kFeedsByLabel = -3,  // by the rules: the column that a label beside it names
};

// For each column of the file, what it feeds: kFeedsByHeader leaves it to the rules,
// kFeedsNothing leaves it out, a list column takes its value (several columns mapped onto one
// join their values with ", "). Columns past the mapping's end go by the rules.
using ColumnMapping = QList<int>;

struct DelimitedColumns {
    QStringList names; // the header's fields, or "Column 1", ... for a file without a header
    QList<int> roles; // what each feeds by the rules: a list column, kFeedsNothing or kFeedsByLabel
    bool header = false;
};

struct DelimitedContacts {
    ContactRows rows;
    DelimitedColumns columns;
};

DelimitedContacts readDelimitedContacts(QIODevice& device, const ColumnMapping& mapping = {});
ContactRows readDelimitedText(QIODevice& device);
ContactRows readDelimitedText(const QByteArray& data);

// Tab, semicolon or comma: the one that splits the first records into the same number of
// fields, more than one (the most fields when several do); else the one that splits the
// first record into the most fields; comma when none splits it.
QChar detectDelimiter(const QString& text);

// The header rules for tables from elsewhere, such as a spreadsheet's rows: whether a row's
// fields name at least two known columns, and the records below such a header mapped by the
// same header-name table (the list's own captions take each text whole); records whose eight
// texts come out empty are left out.
bool namesKnownColumns(const QStringList& fields);
ContactRows rowsUnderHeader(const QStringList& header, const QList<QStringList>& records);

} // namespace phonelist
