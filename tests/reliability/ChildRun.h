#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tests {

// How one run of a helper program ended.
struct ChildRun {
    bool finished = false; // false: it hung past the guard and was killed
    bool killed = false;   // it died of a signal
    int exitCode = -1;
    QByteArray output; // standard output, then standard error
};

// Runs a helper program to its end, killing it when it takes longer than a generous guard:
// a helper that never ends is a fault of its own.
ChildRun runChild(const QString& program, const QStringList& arguments);

} // namespace tests
