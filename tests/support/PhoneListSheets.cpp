/*
 * Prepares list rows for tests: sample texts are repeated to a wanted count, flattened to plain
 * texts, or entered into a phone list's table, from which a sheet can then be laid out.
 */
#include "tests/support/PhoneListSheets.h"

#include "phonelist/model/PhoneList.h"
#include "phonelist/store/PhoneListStore.h"
#include "phonelist/store/SheetTitle.h"
#include "report/sheet/SheetBuilder.h"
#include "tests/support/SampleRows.h"
#include "workbook/automation/Application.h"
#include "workbook/automation/Engine.h"
#include "workbook/automation/Workbook.h"

namespace tests {

std::vector<ListRow> sampleListRows(int count) {
    std::vector<ListRow> rows(static_cast<size_t>(count));
    // The samples repeat by remainder: with six of them, a count of 8 gives samples 0 to 5, then 0
    // and 1 again. The count must not be negative, as the cast above would make it a huge size.
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < 8; ++k)
            rows[size_t(i)][size_t(k)] = QString::fromUtf8(kSampleRows[i % kSampleRowCount][k]);
    return rows;
}

phonelist::ContactRows plainRows(const std::vector<ListRow>& rows) {
    phonelist::ContactRows plain;
    plain.reserve(qsizetype(rows.size()));
    for (const ListRow& row : rows) {
        phonelist::ContactRow texts;
        for (size_t k = 0; k < row.size(); ++k)
            texts[k] = row[k].value_or(QString());
        plain.append(texts);
    }
    return plain;
}

void installTable(phonelist::PhoneList& list, const std::vector<ListRow>& rows) {
    std::unique_ptr<phonelist::RecordSet> table = phonelist::createPhoneListTable();
    for (const ListRow& row : rows) {
        table->AddNew();
        for (int k = 0; k < 8; ++k)
            table->Fields(k).SetValue(row[size_t(k)]);
        table->Update();
    }
    // Adding rows moves the cursor, so it is put back on the first one; an empty table has no row
    // to move to.
    if (!rows.empty())
        table->MoveFirst();
    list.replaceTable(std::move(table));
}

PhoneListSheet layOutPhoneListSheet(const std::vector<ListRow>& rows, const QString& lastUpdated) {
    phonelist::PhoneList list;
    installTable(list, rows);
    report::SheetBuilder build;
    build.start(workbook::Engine());
    PhoneListSheet sheet;
    // Shares ownership of the application, which must outlive the local builder.
    sheet.app = build.application().shared_from_this();
    // The workbook is added before the layout runs, as layoutSheet is not handed one.
    sheet.book = sheet.app->Workbooks().Add();
    build.layoutSheet(list.rows(), phonelist::defaultSheetTitle(), lastUpdated);
    return sheet;
}

} // namespace tests
