/*
 * Turns the process list into a yes or no and, when a spreadsheet application runs, lets the user
 * decide whether the caller stops.
 */
#include "report/RunningSpreadsheetGuard.h"

#include "core/Dialogs.h"
#include "core/ProcessList.h"

namespace spreadsheetguard {

bool isRunning(const processes::ProcessLister& listProcesses) {
    try {
        return processes::spreadsheetApplicationRunning(listProcesses());
    } catch (...) {
        // A lister that throws ends here, so the user gets no question on a guess.
        return false;
    }
}

bool warnIfOpen(const processes::ProcessLister& listProcesses, dialogs::DialogSeam& seam) {
    if (!isRunning(listProcesses))
        return false;
    const QString text =
        QStringLiteral("Excel may be open. It is recommended that you close Excel first.\r"
                       "Use Ctrl+Alt+Del > Task Manager > EXCEL.EXE if necessary.\r\n\r\n"
                       "Would you like to proceed anyway?");
    // Only Yes gives false; No, or any other result, tells the caller to stop.
    return dialogs::messageBox(seam, text, dialogs::YesNo, dialogs::applicationTitle()) !=
           dialogs::Yes;
}

} // namespace spreadsheetguard
