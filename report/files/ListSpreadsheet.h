#pragma once

#include "phonelist/model/ContactRow.h"
#include "workbook/model/SheetModel.h"

#include <QString>

// The list as a plain table in a spreadsheet file, for other programs: one header row with the
// eight captions, then one row a contact, every text a text cell exactly as it is, no layout.
namespace report {

workbook::WorkbookData plainTable(const phonelist::ContactRows& rows);

// Writes the table under path in the format its name ends in (.xlsx, .ods or .xls), all or
// nothing; throws std::runtime_error with a one-line description.
void exportContacts(const QString& path, const phonelist::ContactRows& rows);

} // namespace report
