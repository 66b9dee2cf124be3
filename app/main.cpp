#include "core/Dialogs.h"
#include "core/Services.h"
#include "core/SingleInstance.h"
#include "report/WindowPorts.h"
#include "ui/MainWindow.h"
#include "ui/PreviewWindow.h"
#include "ui/QtDialogs.h"
#include "ui/SessionEndWatcher.h"
#include "workbook/render/Fonts.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>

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

    Services services = services::system();
    services.openUrl = [](const QUrl& address) { return QDesktopServices::openUrl(address); };

    MainWindow form(services);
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
