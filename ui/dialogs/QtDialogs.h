#pragma once

#include "core/Dialogs.h"

#include <memory>

namespace core {
class Store;
} // namespace core

namespace ui {

// The seam the program shows: a QMessageBox with the given caption, icon, buttons and default
// button, QFileDialogs that leave the overwrite question to the program, a sort dialog, a
// QInputDialog for a line of text, Qt's print dialog and the import's preview. main() puts it
// into the services.
// A Save dialog gives a name typed without an extension the chosen filter's. Each file
// dialog, told by its title, opens in the folder a file was last chosen in through it, once a
// store to remember them in is given.
class QtDialogs : public core::DialogSeam {
public:
    // The folders are kept under "Folder " and the dialog's title ("Folder Save File").
    void rememberFoldersIn(std::shared_ptr<core::Store> store);

    int messageBox(const QString& text, int style, const QString& caption) override;
    QString saveFileName(const QString& title, const QString& filter,
                         const QString& initialName) override;
    // A small dialog: the column in a list, the direction as two choices, OK and Cancel.
    std::optional<core::SortChoice> sortChoice(const QStringList& columns,
                                               const core::SortChoice& initial) override;
    QString openFileName(const QString& title, const QString& filter) override;
    std::optional<QString> textInput(const QString& title, const QString& label,
                                     const QString& text) override;
    int choice(const QString& text, const QString& caption, const QStringList& buttons) override;
    std::optional<core::DirectoryLogin>
    directoryLogin(const core::DirectoryLogin& initial) override;
    bool print(const QString& title, const QPageLayout& page, int pageCount,
               const std::function<void(QPrinter&)>& print) override;
    void printPreview(const QString& title, const std::function<void(QPrinter&)>& paint) override;
    std::optional<core::PageSetupChoice> pageSetup(const core::PageSetupChoice& current) override;
    // ImportPreviewDialog over the active window.
    core::ImportAnswer importPreview(core::ImportPreview& preview) override;

private:
    QString lastFolder(const QString& title) const;
    void rememberFolder(const QString& title, const QString& chosenPath) const;

    std::shared_ptr<core::Store> m_store;
};

} // namespace ui
