// Changes the list in a main window as the user would and then keeps running, so that a test
// can kill it (SIGKILL, no chance to write anything at the end) and look at the store.
//   list_editor STORE_FOLDER edit|insert
// It prints "changed" once the change is in the list, then runs until it is killed.
#include "core/ProgramPaths.h"
#include "core/SettingsStore.h"
#include "phonelist/editing/PhoneListModel.h"
#include "phonelist/model/PhoneList.h"
#include "phonelist/store/BackgroundStoreWriter.h"
#include "tests/support/GridModel.h"
#include "tests/support/RequiredChild.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestServices.h"
#include "ui/main/MainWindow.h"
#include "ui/main/PhoneListGrid.h"

#include <QApplication>
#include <QPushButton>

#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 3)
        return 2;

    const QByteArray change = argv[2];
    tests::ScriptedDialogs dialogs;
    const core::Services services = tests::quietServices(
        core::programFolder(), std::make_shared<core::Store>(QString::fromLocal8Bit(argv[1])),
        dialogs);
    phonelist::PhoneList list;
    phonelist::BackgroundStoreWriter storeWriter(list, services.store,
                                                 ui::MainWindow::writeFailureNotice(services));
    ui::MainWindow form(list, services, storeWriter, workbook::Engine(), [] { return nullptr; });
    form.load();
    form.show();
    if (change == "edit") {
        // What the grid's editor does when the user presses Enter.
        tests::gridModelOf(form)->setData(tests::gridModelOf(form)->index(1, 0),
                                          QStringLiteral("Edited"));
    } else if (change == "insert") {
        tests::requiredChild<ui::PhoneListGrid>(form, "DataGrid1")->selectRow(0);
        tests::requiredChild<QPushButton>(form, "PushButton2_0")->click();
    } else {
        return 2;
    }
    std::printf("changed\n");
    std::fflush(stdout);
    return app.exec();
}
