/*
 * Asks whether to go on while a spreadsheet application seems to be running; a check that throws
 * counts as not running and asks nothing.
 */
#include "sheet/Excel1.h"

#include "sheet/ProcessList.h"
#include "shell/Dialogs.h"

namespace Excel1 {

bool IsExcelRunning() {
    try {
        return spreadsheetApplicationRunning();
    } catch (...) {
        return false;
    }
}

bool WarnIfExcelOpen() {
    if (!IsExcelRunning())
        return false;
    const QString text =
        QStringLiteral("Excel may be open. It is recommended that you close Excel first.\r"
                       "Use Ctrl+Alt+Del > Task Manager > EXCEL.EXE if necessary.\r\n\r\n"
                       "Would you like to proceed anyway?");
    // Only Yes gives false, so any other answer tells the caller to stop.
    return dialogs::MsgBox(text, dialogs::YesNo, dialogs::applicationTitle()) != dialogs::Yes;
}

} // namespace Excel1
