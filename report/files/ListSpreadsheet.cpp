/*
 * Turns the contacts into a one-sheet workbook model in memory and passes it to the workbook
 * writer.
 */
#include "report/files/ListSpreadsheet.h"

#include "phonelist/model/PhoneListTable.h"
#include "report/files/WorkbookFiles.h"

#include <stdexcept>

namespace report {

workbook::WorkbookData plainTable(const phonelist::ContactRows& rows) {
    // The header takes one row, so the list may have at most kMaxRows - 1 contacts; checked before
    // any cell is made.
    if (rows.size() + 1 > workbook::kMaxRows)
        throw std::runtime_error(
            QStringLiteral("The list has more rows than a spreadsheet sheet holds.").toStdString());
    workbook::WorkbookData book;
    workbook::WorksheetData data;
    data.name = QStringLiteral("Phone List");
    const QStringList& captions = phonelist::columnNames();
    for (int column = 0; column < captions.size(); ++column)
        data.cells[0][column].text = captions[column];
    // Row 0 holds the captions, so the contact at index 0 goes to row 1.
    for (qsizetype index = 0; index < rows.size(); ++index) {
        for (int column = 0; column < phonelist::kColumnCount; ++column) {
            const QString& text = rows[index][size_t(column)];
            // An empty field makes no cell, yet its row number stays reserved, so later contacts
            // do not move up.
            if (!text.isEmpty())
                data.cells[int(index) + 1][column].text = text;
        }
    }
    book.sheets.push_back(std::move(data));
    return book;
}

void exportContacts(const QString& path, const phonelist::ContactRows& rows) {
    report::writeWorkbookFile(plainTable(rows), path);
}

} // namespace report
