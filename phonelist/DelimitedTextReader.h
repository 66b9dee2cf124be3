#pragma once

#include "phonelist/ContactRow.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

// Delimited text (CSV and its kin) read into the list's rows. The delimiter, the encoding
// and whether the first line is a header are told from the content. A record whose eight
// texts all come out empty is left out. A file that cannot be read throws AddressBookError
// with the line at fault.
namespace phonelist {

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
