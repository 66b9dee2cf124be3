/*
 * Takes a snapshot of the processes from the numbered folders of /proc and searches it for a
 * spreadsheet application of the current user. listProcesses() gathers the user and three names
 * for each process. The two checks work on that list alone, without reading /proc again.
 */
#include "core/ProcessList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace core {
namespace {

const QString kProcFolder = QStringLiteral("/proc");

// The last component of a path, whether it is written with Unix or Windows separators.
QString baseName(const QString& path) {
    // For C:\Office\EXCEL.EXE the last backslash is at 9, so the text from 10 on is returned.
    // Without a separator the cut is -1 and the whole text comes back.
    const qsizetype cut = std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
    return path.mid(cut + 1);
}

// The "Uid:" line lists the real, effective, saved and file system user in that order, so field 0
// is the real one. On failure uid is left as it was.
bool readRealUid(const QString& folder, uid_t& uid) {
    QFile status(folder + QStringLiteral("/status"));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith("Uid:"))
            continue;
        const QList<QByteArray> fields = line.mid(4).simplified().split(' ');
        bool ok = false;
        const uint value = fields.value(0).toUInt(&ok);
        if (ok)
            uid = uid_t(value);
        return ok;
    }
    return false;
}

// The arguments are separated by NUL bytes, so the first ends at the first NUL. Kernel threads
// have no arguments and give an empty text.
QString readFirstArgument(const QString& folder) {
    QFile cmdline(folder + QStringLiteral("/cmdline"));
    if (!cmdline.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray data = cmdline.readAll();
    return QString::fromLocal8Bit(data.left(data.indexOf('\0')));
}

QString readCommand(const QString& folder) {
    QFile comm(folder + QStringLiteral("/comm"));
    if (!comm.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLocal8Bit(comm.readAll()).trimmed();
}

} // namespace

std::vector<ProcessInfo> listProcesses() {
    std::vector<ProcessInfo> processes;
    const QStringList entries = QDir(kProcFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        const int pid = entry.toInt(&numeric);
        if (!numeric || pid <= 0)
            continue;
        const QString folder = kProcFolder + '/' + entry;
        ProcessInfo process;
        process.pid = pid_t(pid);
        // A process without a readable user is dropped, since the default uid of 0 would pass it
        // off as root's.
        if (!readRealUid(folder, process.uid))
            continue;
        // The link of another user's process often cannot be read; the name is then empty and the
        // process stays in the list.
        process.executable = baseName(QFileInfo(folder + QStringLiteral("/exe")).symLinkTarget());
        process.command = readCommand(folder);
        process.firstArgument = readFirstArgument(folder);
        processes.push_back(process);
    }
    return processes;
}

bool isSpreadsheetProcess(const ProcessInfo& process) {
    // One matching name is enough, as each can fail: the executable may be unreadable, and under
    // Wine it is the loader's, while the first argument can hold the Windows path.
    const QStringList names = {process.executable, process.command,
                               baseName(process.firstArgument)};
    for (const QString& name : names) {
        if (name == QLatin1String("soffice.bin") || name == QLatin1String("gnumeric") ||
            name.compare(QLatin1String("EXCEL.EXE"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool spreadsheetApplicationRunning(const std::vector<ProcessInfo>& processes) {
    const uid_t self = ::getuid();
    for (const ProcessInfo& process : processes) {
        if (process.uid == self && isSpreadsheetProcess(process))
            return true;
    }
    return false;
}

} // namespace core
