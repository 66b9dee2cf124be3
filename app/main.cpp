#include "app/CommandLine.h"
#include "app/DisplayCheck.h"
#include "brindlemark/Version.h"
#include "core/Dialogs.h"
#include "core/FreedMemory.h"
#include "core/ProgramPaths.h"
#include "core/Services.h"
#include "core/SingleInstance.h"
#include "core/TemporaryFolderClaim.h"
#include "phonelist/model/PhoneList.h"
#include "phonelist/store/BackgroundStoreWriter.h"
#include "report/sheet/TemporaryFiles.h"
#include "report/sheet/WindowPorts.h"
#include "ui/dialogs/QtDialogs.h"
#include "ui/main/MainWindow.h"
#include "ui/preview/PreviewWindow.h"
#include "ui/windowing/SessionEndWatcher.h"
#include "workbook/automation/Engine.h"
#include "workbook/render/Fonts.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>

#include <cstdio>

#include <memory>

int main(int argc, char** argv) {
    const app::Request request = app::parse(app::argumentsOf(argc, argv));
    // The installed workbook engine: every sheet the program builds or opens is made by it.
    const workbook::Engine engine;
    if (request.action != app::Action::Windows)
        return app::runWithoutWindows(argc, argv, engine, request);

    if (const QString line = app::missingDisplayLine(app::argumentsOf(argc, argv));
        !line.isEmpty()) {
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
        return app::kFailed;
    }
    core::keepFewPools();
    auto opening = std::make_unique<app::DisplayOpening>();
    QApplication app(argc, argv);
    opening.reset();
    app::nameTheProgram();
    QGuiApplication::setDesktopFileName(QStringLiteral(BRINDLEMARK_APP_ID));

    ui::QtDialogs windowedDialogs;
    core::Services services = core::system();
    services.openUrl = [](const QUrl& address) { return QDesktopServices::openUrl(address); };
    services.dialogs = windowedDialogs;
    windowedDialogs.rememberFoldersIn(services.store);

    core::SingleInstance instance;
    if (!instance.acquire(services.store->filePath())) {
        core::messageBox(services.dialogs, instance.refusal(), core::Exclamation);
        return 0;
    }
    // A killed run leaves the whole list behind in the temporary folder; that is cleared at
    // start, unless another instance of the user's is running on the folder.
    core::TemporaryFolderClaim temporaryFolder;
    temporaryFolder.claim(core::temporaryFolder(), report::isTemporaryFileName);

    workbook::registerFontSubstitutions();

    // The list the windows share: the main window loads it, edits it and builds the sheet of
    // it, and either window writes it to the store when it closes.
    phonelist::PhoneList list;
    // Writes the list's changes while the program runs; both windows write it through this
    // when they close.
    phonelist::BackgroundStoreWriter storeWriter(list, services.store,
                                                 ui::MainWindow::writeFailureNotice(services));
    // The preview window is made when the first run needs it and lives until the end.
    std::unique_ptr<ui::PreviewWindow> preview;
    ui::MainWindow form(list, services, storeWriter, engine,
                        [&list, &preview, &form, &services, &engine, &storeWriter] {
                            preview = std::make_unique<ui::PreviewWindow>(list, services, engine,
                                                                          &form, &storeWriter);
                            return preview.get();
                        });
    // A session end or a signal writes the rows as the main window's closing does.
    ui::SessionEndWatcher sessionEnd([&form] { form.saveRows(); });
    sessionEnd.watchSignals();
    form.load();
    // Reading a large list leaves much freed behind.
    core::giveBack();
    if (sessionEnd.endRequested()) {
        form.saveRows();
        return 0;
    }
    form.show();
    return app.exec();
}
