/*
 * Runs a helper program with QProcess and gathers how it ended and what it printed.
 */
#include "tests/reliability/ChildRun.h"

#include <QProcess>

namespace tests {
namespace {
constexpr int kHangGuardMs = 60000;
} // namespace

ChildRun runChild(const QString& program, const QStringList& arguments) {
    QProcess child;
    child.start(program, arguments);
    ChildRun run;
    run.finished = child.waitForFinished(kHangGuardMs);
    if (!run.finished) {
        child.kill();
        // Without this second wait the exit status read below would not yet show the kill.
        child.waitForFinished();
    }
    run.killed = child.exitStatus() == QProcess::CrashExit;
    run.exitCode = child.exitCode();
    run.output = child.readAllStandardOutput() + child.readAllStandardError();
    return run;
}

} // namespace tests
