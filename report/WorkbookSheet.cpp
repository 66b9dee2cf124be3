#include "report/WorkbookSheet.h"

#include "workbook/automation/Application.h"
#include "workbook/automation/Workbook.h"
#include "workbook/automation/WorkbookCollection.h"

namespace sheetexport {

BuiltSheet openWorkbookSheet(const QString& path) {
    BuiltSheet opened{sheet::Application::create(), nullptr};
    opened.application->SetVisible(false);
    opened.workbook = opened.application->Workbooks().Open(path);
    return opened;
}

} // namespace sheetexport
