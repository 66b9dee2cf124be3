/*
 * Opens a saved workbook in a fresh engine instance and writes a picture of its active sheet's
 * used range to a file.
 */
#include "report/SheetSnapshot.h"

#include "core/SafeFile.h"
#include "workbook/automation/Application.h"
#include "workbook/automation/Engine.h"
#include "workbook/automation/Workbook.h"

#include "workbook/render/SnapshotFile.h"

namespace snapshot {

std::shared_ptr<sheet::Application> openInNewInstance(const sheet::Engine& engine,
                                                      const QString& path) {
    std::shared_ptr<sheet::Application> application = engine.start();
    application->Workbooks().Open(path);
    return application;
}

void savePicture(sheet::Workbook& workbook, const QString& path) {
    const sheet::Worksheet sheet = workbook.ActiveSheet();
    const sheet::Range rows = sheet.UsedRange().Rows();
    // The sheet row of the used range's last row: a range of 5 rows that starts at row 3 gives 7,
    // not 5.
    const int lastRow = rows.Item(int(rows.Count())).Row();
    if (lastRow <= 1)
        return;
    // Written as it is serialised: the largest snapshot is not held a second time as bytes.
    const sheet::SheetSnapshot picture = sheet.UsedRange().CopySnapshot();
    // Mode 0600 lets the file's owner alone read and write the picture.
    safefile::writeReplacing(
        path, [&](QIODevice& file) { sheet::writeSnapshot(picture, file); }, 0600);
}

} // namespace snapshot
