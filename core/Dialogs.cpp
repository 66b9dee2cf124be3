#include "core/Dialogs.h"

namespace dialogs {
namespace {

// Until the program installs its windowed seam, boxes are answered without being shown:
// OK for OK boxes, No for questions, Cancel for every other dialog.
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

std::optional<SortChoice> DialogSeam::sortChoice(const QStringList&, const SortChoice&) {
    return std::nullopt;
}

QString DialogSeam::openFileName(const QString&, const QString&) {
    return QString();
}

std::optional<QString> DialogSeam::textInput(const QString&, const QString&, const QString&) {
    return std::nullopt;
}

int DialogSeam::choice(const QString&, const QString&, const QStringList&) {
    return -1;
}

bool DialogSeam::print(const QString&, const std::function<void(QPrinter&)>&) {
    return false;
}

DialogSeam& current() {
    return installed ? *installed : unattended();
}

void install(DialogSeam* seam) {
    installed = seam;
}

std::optional<SortChoice> askSort(const QStringList& columns, const SortChoice& initial) {
    return current().sortChoice(columns, initial);
}

QString applicationTitle() {
    return QStringLiteral("Brindlemark");
}

int MsgBox(const QString& text, int style, const QString& caption) {
    return current().messageBox(text, style, caption.isEmpty() ? applicationTitle() : caption);
}

} // namespace dialogs
