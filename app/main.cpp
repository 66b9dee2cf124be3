#include "phonelist/Form1.h"
#include "phonelist/SessionEndWatcher.h"
#include "preview/Form2.h"
#include "sheet/render/Fonts.h"
#include "shell/AppWindows.h"
#include "shell/Dialogs.h"
#include "shell/SingleInstance.h"

#include <QApplication>

#include <memory>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Brindlemark"));
    QCoreApplication::setOrganizationName(QStringLiteral("Tarrowin"));
    QGuiApplication::setDesktopFileName(QStringLiteral("brindlemark"));

    SingleInstance instance;
    if (!instance.acquire()) {
        dialogs::MsgBox(SingleInstance::alreadyRunningMessage(), dialogs::Exclamation);
        return 0;
    }

    sheet::registerFontSubstitutions();

    std::unique_ptr<Form2> preview;
    appwindows::registerPreviewFactory([&preview] {
        preview = std::make_unique<Form2>();
        return preview.get();
    });

    Form1 form;
    form.sessionEndWatcher().watchSignals();
    form.Form_Load();
    if (form.sessionEndWatcher().endRequested()) {
        form.saveRows();
        return 0;
    }
    form.show();
    const int result = app.exec();
    appwindows::resetPreviewWindow();
    return result;
}
