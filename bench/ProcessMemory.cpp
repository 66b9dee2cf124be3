/*
 * Reads one figure out of the kernel's status text for this process, and resets the peak it keeps
 * there, both through files under /proc/self.
 */
#include "bench/ProcessMemory.h"

#include <QByteArray>
#include <QFile>
#include <QList>

namespace bench {

double statusMegabytes(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The kernel writes kB: "20480 kB" gives 20480 / 1024 = 20.
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').front().toDouble() / 1024.0;
    }
    return 0;
}

void resetPeakMemory() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace bench
