#include "core/Dialogs.h"
#include "core/SingleInstance.h"
#include "report/WindowPorts.h"
#include "ui/MainWindow.h"
#include "ui/PreviewWindow.h"
#include "ui/QtDialogs.h"
#include "ui/SessionEndWatcher.h"
#include "workbook/render/Fonts.h"

#include <QApplication>

#include <memory>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Brindlemark"));
    QCoreApplication::setOrganizationName(QStringLiteral("Tarrowin"));
    QGuiApplication::setDesktopFileName(QStringLiteral("brindlemark"));

    dialogs::QtDialogs windowedDialogs;
    dialogs::install(&windowedDialogs);

    SingleInstance instance;
    if (!instance.acquire()) {
        dialogs::MsgBox(SingleInstance::alreadyRunningMessage(), dialogs::Exclamation);
        return 0;
    }

    sheet::registerFontSubstitutions();

    std::unique_ptr<PreviewWindow> preview;
    appwindows::registerPreviewFactory([&preview] {
        preview = std::make_unique<PreviewWindow>();
        return preview.get();
    });

    MainWindow form;
    form.sessionEndWatcher().watchSignals();
    form.load();
    if (form.sessionEndWatcher().endRequested()) {
        form.saveRows();
        return 0;
    }
    form.show();
    const int result = app.exec();
    appwindows::resetPreviewWindow();
    return result;
}
