/*
 * Tries to start the engine once and shows a message when that fails, keeping no instance
 * afterwards.
 */
#include "report/sheet/EngineCheck.h"

#include "core/Dialogs.h"
#include "workbook/automation/Application.h"
#include "workbook/automation/Engine.h"

#include <exception>

namespace report {

void checkEngineAvailable(const workbook::Engine& engine, core::DialogSeam& seam) {
    std::shared_ptr<workbook::Application> excel;
    try {
        excel = engine.start();
    } catch (const std::exception&) {
        excel.reset();
    }
    // A start that throws and one that returns no instance both end up here, with the same
    // message.
    if (!excel)
        core::messageBox(seam,
                         QStringLiteral("Excel is not installed on this computer. You need to have "
                                        "it installed to use this software."),
                         core::OkOnly);
    excel.reset();
}

} // namespace report
