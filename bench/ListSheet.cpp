/*
 * Builds sample phone-list sheets and snapshots of them, once per row count, and keeps them in
 * static maps for the rest of the run. listSnapshot copies from the sheet that listSheet made, so
 * both show the same rows.
 */
#include "bench/ListSheet.h"

#include "tests/support/PhoneListSheets.h"
#include "workbook/automation/Application.h"
#include "workbook/automation/Range.h"
#include "workbook/automation/Workbook.h"
#include "workbook/automation/Worksheet.h"
#include "workbook/render/SheetPainter.h"

#include <map>

namespace bench {

const workbook::WorkbookData& ListSheet::data() const {
    return book->data();
}

const workbook::WorksheetData& ListSheet::sheet() const {
    return book->data().sheets.at(0);
}

const ListSheet& listSheet(int rows) {
    static std::map<int, ListSheet> made;
    auto found = made.find(rows);
    if (found != made.end())
        return found->second;
    const tests::PhoneListSheet laidOut = tests::layOutPhoneListSheet(
        tests::sampleListRows(rows), QStringLiteral("11/22/2014 6:31:33 PM"));
    ListSheet sheet;
    sheet.app = laidOut.app;
    sheet.book = laidOut.book;
    sheet.used = sheet.book->ActiveSheet().UsedRange().area();
    // Map nodes do not move when others are inserted, so references handed out earlier stay valid.
    return made.emplace(rows, std::move(sheet)).first->second;
}

std::shared_ptr<const workbook::SheetSnapshot> listSnapshot(int rows) {
    static std::map<int, std::shared_ptr<const workbook::SheetSnapshot>> made;
    // A new key starts as a null pointer, which the test below takes as not yet made.
    std::shared_ptr<const workbook::SheetSnapshot>& snapshot = made[rows];
    if (!snapshot)
        snapshot = std::make_shared<const workbook::SheetSnapshot>(
            listSheet(rows).book->ActiveSheet().UsedRange().CopySnapshot());
    return snapshot;
}

} // namespace bench
