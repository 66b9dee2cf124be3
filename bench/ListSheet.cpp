#include "bench/ListSheet.h"

#include "bench/SampleRows.h"
#include "core/SettingsStore.h"
#include "phonelist/PhoneListStore.h"
#include "phonelist/PhoneListTable.h"
#include "report/PhoneListReport.h"
#include "workbook/automation/Application.h"
#include "workbook/automation/Range.h"
#include "workbook/automation/Workbook.h"
#include "workbook/automation/Worksheet.h"
#include "workbook/render/SheetPainter.h"

#include <map>

namespace bench {

const sheet::WorkbookData& ListSheet::data() const {
    return book->data();
}

const sheet::WorksheetData& ListSheet::sheet() const {
    return book->data().sheets.at(0);
}

const ListSheet& listSheet(int rows) {
    static std::map<int, ListSheet> made;
    auto found = made.find(rows);
    if (found != made.end())
        return found->second;
    settings::SaveSetting(QStringLiteral("Last Updated"), QStringLiteral("11/22/2014 6:31:33 PM"));
    std::unique_ptr<RecordSet> table = phonelist::CreatePhoneListTable();
    for (int i = 0; i < rows; ++i) {
        table->AddNew();
        for (int k = 0; k < 8; ++k)
            table->Fields(k).SetValue(QString::fromUtf8(kSampleRows[i % kSampleRowCount][k]));
        table->Update();
    }
    table->MoveFirst();
    phonelist::setTable(std::move(table));
    phonelistreport::createBuildApplication();
    ListSheet sheet;
    sheet.app = phonelistreport::buildApplication().shared_from_this();
    sheet.book = sheet.app->Workbooks().Add();
    phonelistreport::layoutSheet();
    phonelistreport::releaseBuildApplication();
    sheet.used = sheet.book->ActiveSheet().UsedRange().area();
    return made.emplace(rows, std::move(sheet)).first->second;
}

std::shared_ptr<const sheet::SheetSnapshot> listSnapshot(int rows) {
    static std::map<int, std::shared_ptr<const sheet::SheetSnapshot>> made;
    std::shared_ptr<const sheet::SheetSnapshot>& snapshot = made[rows];
    if (!snapshot)
        snapshot = std::make_shared<const sheet::SheetSnapshot>(
            listSheet(rows).book->ActiveSheet().UsedRange().CopySnapshot());
    return snapshot;
}

} // namespace bench
