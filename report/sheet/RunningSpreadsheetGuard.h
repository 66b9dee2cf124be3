#pragma once

#include "core/ProcessList.h"

namespace core {
class DialogSeam;
} // namespace core

// The guard against a spreadsheet application the user already has running.
namespace report {

// True when the user already has a spreadsheet application running among the listed
// processes. Never fails: a list that cannot be read counts as none running.
bool isRunning(const core::ProcessLister& listProcesses);

// Warns when one runs and asks through the seam whether to go on. True means stop, false
// means go on.
bool warnIfOpen(const core::ProcessLister& listProcesses, core::DialogSeam& seam);

} // namespace report
