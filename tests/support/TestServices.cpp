#include "tests/support/TestServices.h"

#include "tests/support/TestEnvironment.h"

#include <QUrl>

namespace tests {

core::Services quietServices(const FreshEnvironment& environment, core::DialogSeam& seam) {
    return quietServices(environment.programFolder(), environment.sharedStore(), seam);
}

core::Services quietServices(const QString& programFolder, std::shared_ptr<core::Store> store,
                             core::DialogSeam& seam) {
    core::Services quiet = core::system();
    quiet.drawPercent = [] { return 1; };
    quiet.listProcesses = [] { return std::vector<core::ProcessInfo>{}; };
    quiet.openUrl = [](const QUrl&) { return false; };
    quiet.endProgram = [] {};
    // A clock that stands still: no run is ever long enough for a progress window unless a
    // test says so.
    quiet.steadyMilliseconds = [] { return qint64(0); };
    quiet.programFolder = programFolder;
    quiet.store = std::move(store);
    quiet.dialogs = seam;
    return quiet;
}

} // namespace tests
