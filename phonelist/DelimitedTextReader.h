#pragma once

#include "phonelist/ContactRow.h"

#include <QByteArray>
#include <QChar>
#include <QString>

class QIODevice;

// Delimited text (CSV and its kin) read into the list's rows, record by record as the file is
// read. The delimiter, the encoding and whether the first line is a header are told from the
// content. A record whose eight texts all come out empty is left out. A file that cannot be
// read, or more contacts than a sheet holds, throw AddressBookError with the line at fault.
namespace phonelist {

ContactRows readDelimitedText(QIODevice& device);
ContactRows readDelimitedText(const QByteArray& data);

// Tab, semicolon or comma: the one that splits the first records into the same number of
// fields, more than one (the most fields when several do); else the one that splits the
// first record into the most fields; comma when none splits it.
QChar detectDelimiter(const QString& text);

} // namespace phonelist
