/*
 * Tries a real start of the engine and answers an exception and a null result with the same
 * message box.
 */
#include "report/EngineCheck.h"

#include "core/Dialogs.h"
#include "workbook/automation/Application.h"
#include "workbook/automation/Engine.h"

#include <exception>

namespace enginecheck {

void checkEngineAvailable(const sheet::Engine& engine, dialogs::DialogSeam& seam) {
    std::shared_ptr<sheet::Application> excel;
    try {
        excel = engine.start();
    } catch (const std::exception&) {
        excel.reset();
    }
    // The function returns normally after the box, so the caller is not told the outcome.
    if (!excel)
        dialogs::messageBox(
            seam,
            QStringLiteral("Excel is not installed on this computer. You need to have "
                           "it installed to use this software."),
            dialogs::OkOnly);
    excel.reset();
}

} // namespace enginecheck
