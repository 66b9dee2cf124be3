/*
 * Decides whether a generation run should hold back because a spreadsheet application is already
 * open, asking the user only when one is found.
 */
#include "report/sheet/RunningSpreadsheetGuard.h"

#include "core/Dialogs.h"
#include "core/ProcessList.h"

namespace report {

bool isRunning(const core::ProcessLister& listProcesses) {
    try {
        return core::spreadsheetApplicationRunning(listProcesses());
    } catch (...) {
        // An exception from the listing or from the check ends here, so warnIfOpen then asks
        // nothing and returns false.
        return false;
    }
}

bool warnIfOpen(const core::ProcessLister& listProcesses, core::DialogSeam& seam) {
    if (!isRunning(listProcesses))
        return false;
    const QString text =
        QStringLiteral("Excel may be open. It is recommended that you close Excel first.\r"
                       "Use Ctrl+Alt+Del > Task Manager > EXCEL.EXE if necessary.\r\n\r\n"
                       "Would you like to proceed anyway?");
    return core::messageBox(seam, text, core::YesNo, core::applicationTitle()) != core::Yes;
}

} // namespace report
