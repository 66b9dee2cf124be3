/*
 * Opens a saved workbook in a new engine instance, made invisible before the file is loaded, and
 * returns both so the instance lives as long as the result.
 */
#include "report/WorkbookSheet.h"

#include "workbook/automation/Application.h"
#include "workbook/automation/Engine.h"
#include "workbook/automation/Workbook.h"
#include "workbook/automation/WorkbookCollection.h"

namespace sheetexport {

BuiltSheet openWorkbookSheet(const sheet::Engine& engine, const QString& path) {
    BuiltSheet opened{engine.start(), nullptr};
    opened.application->SetVisible(false);
    opened.workbook = opened.application->Workbooks().Open(path);
    return opened;
}

} // namespace sheetexport
