#include "app/CommandLine.h"
#include "app/DisplayCheck.h"
#include "brindlemark/Version.h"
#include "core/Dialogs.h"
#include "core/FreedMemory.h"
#include "core/ProgramPaths.h"
#include "core/Services.h"
#include "core/SingleInstance.h"
#include "core/TemporaryFolderClaim.h"
#include "phonelist/BackgroundStoreWriter.h"
#include "phonelist/PhoneList.h"
#include "report/TemporaryFiles.h"
#include "report/WindowPorts.h"
#include "ui/MainWindow.h"
#include "ui/PreviewWindow.h"
#include "ui/QtDialogs.h"
#include "ui/SessionEndWatcher.h"
#include "workbook/automation/Engine.h"
#include "workbook/render/Fonts.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>

#include <cstdio>

#include <memory>

int main(int argc, char** argv) {
    const commandline::Request request = commandline::parse(commandline::argumentsOf(argc, argv));
    // The installed workbook engine: every sheet the program builds or opens is made by it.
    const sheet::Engine engine;
    if (request.action != commandline::Action::Windows)
        return commandline::runWithoutWindows(argc, argv, engine, request);

    if (const QString line = commandline::missingDisplayLine(commandline::argumentsOf(argc, argv));
        !line.isEmpty()) {
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
        return commandline::kFailed;
    }
    freedmemory::keepFewPools();
    auto opening = std::make_unique<commandline::DisplayOpening>();
    QApplication app(argc, argv);
    opening.reset();
    commandline::nameTheProgram();
    QGuiApplication::setDesktopFileName(QStringLiteral(BRINDLEMARK_APP_ID));

    dialogs::QtDialogs windowedDialogs;
    Services services = services::system();
    services.openUrl = [](const QUrl& address) { return QDesktopServices::openUrl(address); };
    services.dialogs = windowedDialogs;
    windowedDialogs.rememberFoldersIn(services.store);

    SingleInstance instance;
    if (!instance.acquire(services.store->filePath())) {
        dialogs::messageBox(services.dialogs, instance.refusal(), dialogs::Exclamation);
        return 0;
    }
    // A killed run leaves the whole list behind in the temporary folder; that is cleared at
    // start, unless another instance of the user's is running on the folder.
    TemporaryFolderClaim temporaryFolder;
    temporaryFolder.claim(paths::temporaryFolder(), phonelistreport::isTemporaryFileName);

    sheet::registerFontSubstitutions();

    // The list the windows share: the main window loads it, edits it and builds the sheet of
    // it, and either window writes it to the store when it closes.
    phonelist::PhoneList list;
    // Writes the list's changes while the program runs; both windows write it through this
    // when they close.
    BackgroundStoreWriter storeWriter(list, services.store,
                                      MainWindow::writeFailureNotice(services));
    // The preview window is made when the first run needs it and lives until the end.
    std::unique_ptr<PreviewWindow> preview;
    MainWindow form(list, services, storeWriter, engine,
                    [&list, &preview, &form, &services, &engine, &storeWriter] {
                        preview = std::make_unique<PreviewWindow>(list, services, engine, &form,
                                                                  &storeWriter);
                        return preview.get();
                    });
    // A session end or a signal writes the rows as the main window's closing does.
    SessionEndWatcher sessionEnd([&form] { form.saveRows(); });
    sessionEnd.watchSignals();
    form.load();
    // Reading a large list leaves much freed behind.
    freedmemory::giveBack();
    if (sessionEnd.endRequested()) {
        form.saveRows();
        return 0;
    }
    form.show();
    return app.exec();
}
