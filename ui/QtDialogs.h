#pragma once

#include "core/Dialogs.h"

namespace dialogs {

// The seam the program shows: a QMessageBox with the given caption, icon, buttons and default
// button, QFileDialogs that leave the overwrite question to the program, a sort dialog, a
// QInputDialog for a line of text and Qt's print dialog. main() puts it into the services.
class QtDialogs : public DialogSeam {
public:
    int messageBox(const QString& text, int style, const QString& caption) override;
    QString saveFileName(const QString& title, const QString& filter,
                         const QString& initialName) override;
    // A small dialog: the column in a list, the direction as two choices, OK and Cancel.
    std::optional<SortChoice> sortChoice(const QStringList& columns,
                                         const SortChoice& initial) override;
    QString openFileName(const QString& title, const QString& filter) override;
    std::optional<QString> textInput(const QString& title, const QString& label,
                                     const QString& text) override;
    int choice(const QString& text, const QString& caption, const QStringList& buttons) override;
    std::optional<DirectoryLogin> directoryLogin(const DirectoryLogin& initial) override;
    bool print(const QString& title, const std::function<void(QPrinter&)>& print) override;
};

} // namespace dialogs
