#pragma once

#include "phonelist/addressbook/AddressBookImport.h"
#include "phonelist/model/ContactRow.h"
#include "workbook/model/ShownSheet.h"

#include <QByteArray>
#include <QString>

#include <vector>

// Contacts read from a spreadsheet file (.xlsx, .ods or .xls, told by the content): this
// program's own sheets row for row, anyone else's by a header row that names the columns.
namespace report {

// The rows of the first sheet that holds either this program's sheet (the eight captions in
// row 4 from column B: every row below them up to the last, empty ones included) or a header
// row (the first of its first 20 rows naming at least two known columns; its rows below are
// mapped by the header names of delimited text, empty ones left out). Throws
// std::runtime_error when no sheet has either or when there are more rows than the list holds.
phonelist::ContactRows contactsOfSheets(const std::vector<workbook::ShownSheet>& sheets);

// True when the data is a .xlsx, .ods or .xls file.
bool isSpreadsheet(const QByteArray& data);

// The contacts of a spreadsheet file's content. Throws std::runtime_error with one message
// when it is not a readable spreadsheet.
phonelist::ContactRows readSpreadsheet(const QByteArray& data);

// The contacts of a file on disk: a spreadsheet as above, anything else as an address book
// (vCard, or delimited text read with `mapping`, its columns given with the rows). Only a
// regular file is read. Throws std::runtime_error with one message naming the file.
phonelist::ImportedFile importContacts(const QString& path,
                                       const phonelist::ColumnMapping& mapping = {});

} // namespace report
