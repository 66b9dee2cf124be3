#include "core/Dialogs.h"

namespace dialogs {
namespace {

// Until the program installs its windowed seam, boxes are answered without being shown:
// OK for OK boxes, No for questions, Cancel for the Save dialog.
class UnattendedDialogs : public DialogSeam {
public:
    int messageBox(const QString&, int style, const QString&) override {
        return (style & 0x7) == YesNo ? No : Ok;
    }
    QString saveFileName(const QString&, const QString&, const QString&) override {
        return QString();
    }
};

UnattendedDialogs& unattended() {
    static UnattendedDialogs seam;
    return seam;
}

DialogSeam* installed = nullptr;

} // namespace

DialogSeam& current() {
    return installed ? *installed : unattended();
}

void install(DialogSeam* seam) {
    installed = seam;
}

QString applicationTitle() {
    return QStringLiteral("Brindlemark");
}

int MsgBox(const QString& text, int style, const QString& caption) {
    return current().messageBox(text, style, caption.isEmpty() ? applicationTitle() : caption);
}

} // namespace dialogs
