#pragma once

#include "core/ProcessList.h"

namespace dialogs {
class DialogSeam;
}

// The guard against a spreadsheet application the user already has running.
namespace spreadsheetguard {

// True when the user already has a spreadsheet application running among the listed
// processes. Never fails: a list that cannot be read counts as none running.
bool isRunning(const processes::ProcessLister& listProcesses);

// Warns when one runs and asks through the seam whether to go on. True means stop, false
// means go on.
bool warnIfOpen(const processes::ProcessLister& listProcesses, dialogs::DialogSeam& seam);

} // namespace spreadsheetguard
