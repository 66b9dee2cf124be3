/*
 * Opens a saved workbook in an instance of its own and writes a picture of its active sheet's used
 * range to a file.
 */
#include "report/sheet/SheetSnapshot.h"

#include "core/SafeFile.h"
#include "workbook/automation/Application.h"
#include "workbook/automation/Engine.h"
#include "workbook/automation/Workbook.h"

#include "workbook/render/SnapshotFile.h"

namespace report {

std::shared_ptr<workbook::Application> openInNewInstance(const workbook::Engine& engine,
                                                         const QString& path) {
    std::shared_ptr<workbook::Application> application = engine.start();
    application->Workbooks().Open(path);
    return application;
}

void savePicture(workbook::Workbook& workbook, const QString& path) {
    const workbook::Worksheet sheet = workbook.ActiveSheet();
    const workbook::Range rows = sheet.UsedRange().Rows();
    // Gives the sheet's own row number, not a count: a used range of five rows starting at row 3
    // ends at row 7.
    const int lastRow = rows.Item(int(rows.Count())).Row();
    if (lastRow <= 1)
        return;
    // Written as it is serialised: the largest snapshot is not held a second time as bytes.
    const workbook::SheetSnapshot picture = sheet.UsedRange().CopySnapshot();
    // Mode 0600 lets only the file's owner read and write the picture.
    core::writeReplacing(
        path, [&](QIODevice& file) { workbook::writeSnapshot(picture, file); }, 0600);
}

} // namespace report
