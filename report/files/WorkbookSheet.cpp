/*
 * Starts an engine instance of its own, hides it before the workbook is opened in it, and returns
 * the application and the workbook together.
 */
#include "report/files/WorkbookSheet.h"

#include "workbook/automation/Application.h"
#include "workbook/automation/Engine.h"
#include "workbook/automation/Workbook.h"
#include "workbook/automation/WorkbookCollection.h"

namespace report {

BuiltSheet openWorkbookSheet(const workbook::Engine& engine, const QString& path) {
    BuiltSheet opened{engine.start(), nullptr};
    opened.application->SetVisible(false);
    opened.workbook = opened.application->Workbooks().Open(path);
    return opened;
}

} // namespace report
