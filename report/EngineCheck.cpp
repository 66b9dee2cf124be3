#include "report/EngineCheck.h"

#include "core/Dialogs.h"
#include "workbook/automation/Application.h"

#include <exception>

namespace enginecheck {

void checkEngineAvailable(dialogs::DialogSeam& seam) {
    std::shared_ptr<sheet::Application> excel;
    try {
        excel = sheet::Application::create();
    } catch (const std::exception&) {
        excel.reset();
    }
    if (!excel)
        dialogs::MsgBox(seam,
                        QStringLiteral("Excel is not installed on this computer. You need to have "
                                       "it installed to use this software."),
                        dialogs::OkOnly);
    excel.reset();
}

} // namespace enginecheck
