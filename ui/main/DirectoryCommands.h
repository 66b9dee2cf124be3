#pragma once

#include "directory/DirectorySource.h"
#include "phonelist/model/ContactRow.h"

#include <QString>

#include <functional>
#include <optional>

class QUndoStack;
class QWidget;

namespace core {
class DialogSeam;
} // namespace core
namespace phonelist {
class TableRef;
} // namespace phonelist
namespace core {
class Store;
} // namespace core

namespace ui {

// "Import from Directory..." and "Refresh from Directory": the people of an LDAP directory or
// a CardDAV address book into the list, read in the background behind the progress window,
// as one undo step. The directory's address, user name and CA file may be remembered in the
// store; the password never is: it is kept only while the program runs.
class DirectoryCommands {
public:
    // Keys of the store.
    static const QString kUrlKey;
    static const QString kUserKey;
    static const QString kCaFileKey; // a CA certificate trusted beside the system's

    // `milliseconds` is the steady clock the progress window is timed by; `window` the one it
    // is centred on.
    DirectoryCommands(core::DialogSeam& seam, core::Store& store,
                      std::function<qint64()> milliseconds, QWidget* window);

    // For tests: a shorter wait for the server.
    void setReadOptions(const directory::ReadOptions& options) { m_options = options; }

    // Asks for the directory, reads it, then shows the people in the import preview, which
    // marks those already in the list and asks whether they go below the list or replace it.
    // Returns true when the list was changed.
    bool importFromDirectory(const phonelist::TableRef& table, QUndoStack& undo);
    // Reads the remembered directory and, after one question, replaces the list with it.
    // Returns true when the list was changed.
    bool refreshFromDirectory(const phonelist::TableRef& table, QUndoStack& undo);

private:
    struct Read {
        QString url; // the address book chosen, when the address named several
        phonelist::ContactRows people;
    };

    std::optional<Read> readChoosing(directory::DirectoryLogin login, const QString& caption);
    phonelist::ContactRows readWithProgress(const directory::DirectoryLogin& login);
    void remember(const directory::DirectoryLogin& login, bool keep);

    core::DialogSeam& m_seam;
    core::Store& m_store;
    std::function<qint64()> m_milliseconds;
    QWidget* m_window;
    directory::ReadOptions m_options;
    // The password typed this session, for the address and user it was typed for.
    QString m_password;
    QString m_passwordFor;
};

} // namespace ui
