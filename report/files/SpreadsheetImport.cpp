/*
 * Reads contacts from a spreadsheet file, or passes the file on to the address book import when
 * its first bytes are not those of a spreadsheet container. The container decides which reader
 * turns the bytes into sheets of shown texts. The sheets are then searched in order, and the first
 * one that has this program's own layout or a header with known column names supplies all the
 * rows. Row numbers and columns count from 0 throughout. Failures after the file is opened as a
 * spreadsheet are thrown again with the file's name in front.
 */
#include "report/files/SpreadsheetImport.h"

#include "phonelist/addressbook/AddressBookImport.h"
#include "phonelist/addressbook/DelimitedTextReader.h"
#include "phonelist/model/PhoneListTable.h"
#include "workbook/ods/OdsReader.h"
#include "workbook/xls/XlsShownReader.h"
#include "workbook/xlsx/XlsxReader.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace report {

namespace {
constexpr int kHeaderSearchRows = 20;
constexpr int kOwnCaptionRow = 3; // row 4
constexpr int kOwnFirstColumn = 1; // column B
const QByteArray kCompoundDocument = QByteArray::fromHex("d0cf11e0a1b11ae1");
// A spreadsheet is read whole; a list of 65,532 rows takes a few megabytes in any format.
constexpr qint64 kLargestSpreadsheet = qint64(512) << 20;

[[noreturn]] void fail(const QString& text) {
    throw std::runtime_error(text.toStdString());
}

// A missing row or cell reads as empty text; find() is used so that looking does not add entries
// to the map.
QString shown(const workbook::ShownSheet& sheet, int row, int column) {
    const auto r = sheet.cells.find(row);
    if (r == sheet.cells.end())
        return QString();
    const auto c = r->second.find(column);
    return c == r->second.end() ? QString() : c->second;
}

// Spreads the sparse cells over a fixed width: cells in columns 1 and 3 with a width of 4 give
// empty, text, empty, text. Cells at or past the width are dropped.
QStringList fieldsOf(const std::map<int, QString>& cells, int columns) {
    QStringList fields;
    for (int column = 0; column < columns; ++column) {
        const auto it = cells.find(column);
        fields.append(it == cells.end() ? QString() : it->second);
    }
    return fields;
}

// All captions must stand in row 4 from column B on, in order and letter for letter; one
// difference sends the sheet to the header search.
bool isOwnSheet(const workbook::ShownSheet& sheet) {
    const QStringList& captions = phonelist::columnNames();
    for (int i = 0; i < captions.size(); ++i) {
        if (shown(sheet, kOwnCaptionRow, kOwnFirstColumn + i) != captions[i])
            return false;
    }
    return true;
}

// Stops the build if the limit changes while the text below still says 65,532.
static_assert(phonelist::kMaxRows == 65532, "the message names the limit");

void checkRowCount(qsizetype rows) {
    if (rows > phonelist::kMaxRows)
        fail(QStringLiteral("The sheet has more than 65,532 rows, more than the list holds."));
}

phonelist::ContactRows ownRows(const workbook::ShownSheet& sheet) {
    // The later of the reader's last row and the last row with text counts, so neither source can
    // cut the list short.
    int last = sheet.lastRowWithCells;
    if (!sheet.cells.empty())
        last = std::max(last, sheet.cells.rbegin()->first);
    // With last = 10 the contacts are in rows 4 to 10, which is 10 - 3 = 7 rows.
    checkRowCount(qsizetype(last) - kOwnCaptionRow);
    phonelist::ContactRows rows;
    // Goes by row number, not by map entry, so a blank row between contacts is kept as an empty
    // contact.
    for (int row = kOwnCaptionRow + 1; row <= last; ++row) {
        phonelist::ContactRow contact;
        for (int field = 0; field < phonelist::kColumnCount; ++field)
            contact[size_t(field)] = shown(sheet, row, kOwnFirstColumn + field);
        rows.append(contact);
    }
    return rows;
}

// The row of the header in the sheet's first rows, or -1.
int headerRow(const workbook::ShownSheet& sheet) {
    for (const auto& [row, cells] : sheet.cells) {
        // The map is ordered by row, so the first row past index 19 ends the search.
        if (row >= kHeaderSearchRows)
            break;
        if (phonelist::namesKnownColumns(fieldsOf(cells, cells.rbegin()->first + 1)))
            return row;
    }
    return -1;
}

phonelist::ContactRows headedRows(const workbook::ShownSheet& sheet, int header) {
    const std::map<int, QString>& headerCells = sheet.cells.at(header);
    // The width ends at the header's last cell; texts further right in the rows below have no
    // caption and are left out.
    const int columns = headerCells.rbegin()->first + 1;
    QList<QStringList> records;
    // Starts just after the header and visits stored rows only, so rows missing from the map give
    // no record, unlike in ownRows.
    for (auto it = sheet.cells.upper_bound(header); it != sheet.cells.end(); ++it) {
        records.append(fieldsOf(it->second, columns));
        // Checked while collecting, so an oversized sheet stops at the first row too many.
        checkRowCount(records.size());
    }
    phonelist::ContactRows rows =
        phonelist::rowsUnderHeader(fieldsOf(headerCells, columns), records);
    checkRowCount(rows.size());
    return rows;
}

} // namespace

phonelist::ContactRows contactsOfSheets(const std::vector<workbook::ShownSheet>& sheets) {
    for (const workbook::ShownSheet& sheet : sheets) {
        // The own layout is tried before the header search, because its caption row could also
        // pass as a general header and its blank rows would then be lost.
        if (isOwnSheet(sheet))
            return ownRows(sheet);
        if (const int header = headerRow(sheet); header >= 0)
            return headedRows(sheet, header);
    }
    fail(QStringLiteral("No sheet has a header row naming the list's columns (such as \"Last "
                        "Name\" and \"E-mail\") in its first 20 rows."));
}

bool isSpreadsheet(const QByteArray& data) {
    return data.startsWith(kCompoundDocument) || workbook::xlsx::isXlsxPackage(data) ||
           workbook::ods::isOdsPackage(data);
}

phonelist::ContactRows readSpreadsheet(const QByteArray& data) {
    if (data.startsWith(kCompoundDocument))
        return contactsOfSheets(workbook::xls::readShownSheets(data));
    if (workbook::ods::isOdsPackage(data))
        return contactsOfSheets(workbook::ods::readShownSheets(data));
    // Whatever is neither a compound document nor an ODS package goes to the XLSX reader;
    // importContacts has refused other zip packages by then.
    return contactsOfSheets(workbook::xlsx::readShownSheets(data));
}

phonelist::ImportedFile importContacts(const QString& path,
                                       const phonelist::ColumnMapping& mapping) {
    QFile file;
    phonelist::openImportFile(file, path);
    // A zip package that is no spreadsheet, or a damaged one, is refused here: read as text it
    // would give nonsense rows.
    const QByteArray head = file.peek(8);
    // Eight bytes are enough for both signatures, and peeking leaves the position at the start, so
    // readAll() below still gets the whole file.
    const bool zipped = head.startsWith("PK\x03\x04");
    if (!zipped && !head.startsWith(kCompoundDocument)) {
        // Closed first, as the address book import is given the path and not this open file.
        file.close();
        return phonelist::importAddressBookFile(path, mapping);
    }
    try {
        // Tested before readAll(), so a huge file is refused without being loaded. The shift by 20
        // turns bytes back into the 512 MB of the message.
        if (file.size() > kLargestSpreadsheet)
            fail(QStringLiteral("The file is larger than the %1 MB a spreadsheet of the list "
                                "can take.")
                     .arg(kLargestSpreadsheet >> 20));
        const QByteArray data = file.readAll();
        // A short read would otherwise reach the readers as a damaged file.
        if (data.size() != file.size())
            fail(QStringLiteral("The file could not be read whole."));
        if (zipped && !workbook::xlsx::isXlsxPackage(data) && !workbook::ods::isOdsPackage(data))
            fail(QStringLiteral("The file is not a spreadsheet this program reads (.xlsx, .ods "
                                "or .xls): it is a zip package of another kind, or damaged."));
        return {readSpreadsheet(data), {}, {}};
    } catch (const std::exception& e) {
        // The fail() calls inside the try block land here too, so their texts also get the file
        // name.
        fail(QStringLiteral("%1 cannot be imported. %2")
                 .arg(QFileInfo(path).fileName(), QString::fromStdString(e.what())));
    }
}

} // namespace report
