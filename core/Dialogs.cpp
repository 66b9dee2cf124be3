#include "core/Dialogs.h"

namespace dialogs {
namespace {

// OK for OK boxes, No for questions; the seam's own defaults cancel every other dialog.
class UnattendedDialogs : public DialogSeam {
public:
    int messageBox(const QString&, int style, const QString&) override {
        return (style & 0x7) == YesNo ? No : Ok;
    }
    QString saveFileName(const QString&, const QString&, const QString&) override {
        return QString();
    }
};

} // namespace

DialogSeam& unattended() {
    static UnattendedDialogs seam;
    return seam;
}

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

std::optional<DirectoryLogin> DialogSeam::directoryLogin(const DirectoryLogin&) {
    return std::nullopt;
}

bool DialogSeam::print(const QString&, const std::function<void(QPrinter&)>&) {
    return false;
}

std::optional<SortChoice> askSort(DialogSeam& seam, const QStringList& columns,
                                  const SortChoice& initial) {
    return seam.sortChoice(columns, initial);
}

QString applicationTitle() {
    return QStringLiteral("Brindlemark");
}

int MsgBox(DialogSeam& seam, const QString& text, int style, const QString& caption) {
    return seam.messageBox(text, style, caption.isEmpty() ? applicationTitle() : caption);
}

} // namespace dialogs
