#include "core/Dialogs.h"
#include "core/SingleInstance.h"
#include "report/AppWindows.h"
#include "ui/Form1.h"
#include "ui/Form2.h"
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
