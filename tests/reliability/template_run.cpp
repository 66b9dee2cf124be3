// Starts as the program does, claiming the temporary folder (which clears what a killed run
// left there), and runs "Start Creating Template" once, so that a test can kill it at any file
// operation of the run, or while its preview is open:
//   template_run TEMP_FOLDER STORE_FOLDER count|killat N|hold
// count prints how many file operations the run makes; killat N dies before the Nth of them;
// hold prints "shown" once the preview shows, then runs until it is killed.
#include "core/ProgramPaths.h"
#include "core/SettingsStore.h"
#include "core/TemporaryFolderClaim.h"
#include "phonelist/model/PhoneList.h"
#include "phonelist/store/BackgroundStoreWriter.h"
#include "report/sheet/TemporaryFiles.h"
#include "tests/reliability/KillPoint.h"
#include "tests/support/RequiredChild.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestServices.h"
#include "ui/main/MainWindow.h"
#include "ui/preview/PreviewWindow.h"

#include <QApplication>
#include <QPushButton>

#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc < 4)
        return 2;
    qputenv("temp", argv[1]);
    QApplication app(argc, argv);
    const QByteArray mode = argv[3];
    if (mode == "killat" && argc < 5)
        return 2;

    core::TemporaryFolderClaim temporaryFolder;
    temporaryFolder.claim(core::temporaryFolder(), report::isTemporaryFileName);

    tests::ScriptedDialogs dialogs;
    const core::Services services = tests::quietServices(
        core::programFolder(), std::make_shared<core::Store>(QString::fromLocal8Bit(argv[2])),
        dialogs);
    const workbook::Engine engine;
    phonelist::PhoneList list;
    std::unique_ptr<ui::PreviewWindow> preview;
    std::unique_ptr<phonelist::BackgroundStoreWriter> storeWriter;
    std::unique_ptr<ui::MainWindow> form;
    storeWriter = std::make_unique<phonelist::BackgroundStoreWriter>(
        list, services.store, ui::MainWindow::writeFailureNotice(services));
    form = std::make_unique<ui::MainWindow>(list, services, *storeWriter, engine, [&] {
        preview = std::make_unique<ui::PreviewWindow>(list, services, engine, form.get(),
                                                      storeWriter.get());
        return preview.get();
    });
    form->load();
    form->show();

    bm_killpoint_arm(mode == "killat" ? QByteArray(argv[4]).toInt() : 0);
    tests::requiredChild<QPushButton>(*form, "PushButton22")->click();
    const int operations = bm_killpoint_disarm();
    if (!dialogs.boxes.empty()) {
        std::fprintf(stderr, "box: %s\n", qPrintable(dialogs.boxes.front().text));
        return 1;
    }
    if (mode == "count") {
        std::printf("%d\n", operations);
        return 0;
    }
    if (mode != "hold")
        return 0;
    std::printf("shown %s\n", qPrintable(preview ? preview->excelFile() : QString()));
    std::fflush(stdout);
    return app.exec();
}
