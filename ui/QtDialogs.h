#pragma once

#include "core/Dialogs.h"

namespace dialogs {

// The seam the program shows: a QMessageBox with the given caption, icon, buttons and default
// button, and a QFileDialog that leaves the overwrite question to the program.
class QtDialogs : public DialogSeam {
public:
    int messageBox(const QString& text, int style, const QString& caption) override;
    QString saveFileName(const QString& title, const QString& filter,
                         const QString& initialName) override;
};

} // namespace dialogs
