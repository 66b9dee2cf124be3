#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <sys/types.h>
#include <vector>

// The running-instance lookup: which spreadsheet applications the user already has open.
// There is no registry of running automation servers here, so the process table stands in.
namespace core {

struct ProcessInfo {
    pid_t pid = 0;
    uid_t uid = 0;         // the real user the process runs as
    QString executable;    // the file name of its executable, when it can be read
    QString command;       // the kernel's short name of the process
    QString firstArgument; // its first command-line argument, as given
};

// A source of the process list: the system's own (listProcesses) or a test's.
using ProcessLister = std::function<std::vector<ProcessInfo>()>;

// Every process the system shows, read from /proc. Processes that vanish while they are
// read, or whose details cannot be read, are left out or carry what could be read.
std::vector<ProcessInfo> listProcesses();

// True when the process is one of the spreadsheet applications: LibreOffice's soffice.bin,
// Gnumeric, or EXCEL.EXE under Wine (whose Windows names ignore letter case).
bool isSpreadsheetProcess(const ProcessInfo& process);

// True when one of the processes is a spreadsheet application run by the current user.
// Other users' processes never count.
bool spreadsheetApplicationRunning(const std::vector<ProcessInfo>& processes);

} // namespace core
