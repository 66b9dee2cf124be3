#include "tests/support/TestServices.h"

#include <QUrl>

namespace testsupport {

Services quietServices() {
    Services quiet = services::system();
    quiet.drawPercent = [] { return 1; };
    quiet.listProcesses = [] { return std::vector<processes::ProcessInfo>{}; };
    quiet.openUrl = [](const QUrl&) { return false; };
    return quiet;
}

} // namespace testsupport
