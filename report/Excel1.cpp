/*
 * Detects a running spreadsheet application and warns about it, opens a workbook in an instance of
 * its own, and writes a sheet's picture to disk.
 */
#include "report/Excel1.h"

#include "core/Dialogs.h"
#include "core/ProcessList.h"
#include "core/SafeFile.h"
#include "workbook/automation/Application.h"
#include "workbook/automation/Workbook.h"

#include <QBuffer>
#include <QPicture>

#include <stdexcept>

namespace Excel1 {

bool IsExcelRunning() {
    try {
        return spreadsheetApplicationRunning();
    } catch (...) {
        // A failed lookup counts as not running, so the warning is skipped and the user can go on.
        return false;
    }
}

bool WarnIfExcelOpen() {
    if (!IsExcelRunning())
        return false;
    const QString text =
        QStringLiteral("Excel may be open. It is recommended that you close Excel first.\r"
                       "Use Ctrl+Alt+Del > Task Manager > EXCEL.EXE if necessary.\r\n\r\n"
                       "Would you like to proceed anyway?");
    return dialogs::MsgBox(text, dialogs::YesNo, dialogs::applicationTitle()) != dialogs::Yes;
}

std::shared_ptr<sheet::Application> OpenWorkbookInNewExcel(const QString& path) {
    std::shared_ptr<sheet::Application> application = sheet::Application::create();
    application->Workbooks().Open(path);
    return application;
}

void SaveSheetPicture(sheet::Workbook& workbook, const QString& path) {
    const sheet::Worksheet sheet = workbook.ActiveSheet();
    const sheet::Range rows = sheet.UsedRange().Rows();
    // The count is relative to the used range while Row gives the sheet's own number: a range over
    // rows 3 to 5 has count 3 and yields 5.
    const int lastRow = rows.Item(int(rows.Count())).Row();
    if (lastRow <= 1)
        return;
    QPicture picture = sheet.UsedRange().CopyPicture();
    // The picture is recorded in memory first, so a failed recording throws before anything is
    // written to path.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer))
        throw std::runtime_error("The picture of the sheet cannot be recorded.");
    safefile::writeReplacing(path, buffer.data(), 0600);
}

} // namespace Excel1
