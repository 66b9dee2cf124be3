#pragma once

#include "core/Dialogs.h"

namespace dialogs {

// The seam the program shows: a QMessageBox with the given caption, icon, buttons and default
// button, a QFileDialog that leaves the overwrite question to the program, and a sort dialog.
class QtDialogs : public DialogSeam {
public:
    int messageBox(const QString& text, int style, const QString& caption) override;
    QString saveFileName(const QString& title, const QString& filter,
                         const QString& initialName) override;
    // A small dialog: the column in a list, the direction as two choices, OK and Cancel.
    std::optional<SortChoice> sortChoice(const QStringList& columns,
                                         const SortChoice& initial) override;
};

} // namespace dialogs
