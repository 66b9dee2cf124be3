// Saves the working workbook to a chosen path the way "Save Results To Excel File" does, so a
// test can kill it while it copies: copy_writer SOURCE TARGET count (prints the file operations
// of the save) or killat N (dies before the Nth of them). Every question is answered Yes.
#include "core/Dialogs.h"
#include "core/FileIdentity.h"
#include "core/Services.h"
#include "tests/reliability/KillPoint.h"
#include "ui/preview/SaveResults.h"
#include "workbook/automation/Engine.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

class AnswerYes : public core::DialogSeam {
public:
    explicit AnswerYes(QString target) : m_target(std::move(target)) {}
    int messageBox(const QString& text, int, const QString&) override {
        std::fprintf(stderr, "box: %s\n", qPrintable(text));
        return core::Yes;
    }
    QString saveFileName(const QString&, const QString&, const QString&) override {
        return m_target;
    }

private:
    QString m_target;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4 || (args[3] == QLatin1String("killat") && args.size() < 5)) {
        std::fprintf(stderr, "usage: copy_writer SOURCE TARGET count|killat N\n");
        return 2;
    }
    AnswerYes answers(args[2]);
    // The store is only read for the support address of an error report.
    QTemporaryDir settingsFolder;
    core::Services services = core::system();
    services.store = std::make_shared<core::Store>(settingsFolder.path());
    services.dialogs = answers;
    const bool counting = args[3] == QLatin1String("count");
    bm_killpoint_arm(counting ? 0 : args[4].toInt());
    ui::saveResultsToExcelFile(services, workbook::Engine(), args[1], core::identityOf(args[1]));
    const int operations = bm_killpoint_disarm();
    if (counting)
        std::printf("%d\n", operations);
    else
        std::printf("survived\n");
    return 0;
}
