/*
 * Reads people from a directory server and brings them into the phone list, either through the
 * import preview or as a confirmed replacement of all rows. Both commands settle the login, then
 * call readChoosing, which repeats readWithProgress until one address book is read, the user gives
 * up or an error is told. The reading runs on a worker thread while the calling thread keeps the
 * progress window going. URL, user and CA file go to the store; the password of the last
 * successful read stays in this object, tied to its URL and user.
 */
#include "ui/main/DirectoryCommands.h"

#include "core/Dialogs.h"
#include "core/SettingsStore.h"
#include "directory/DirectoryError.h"
#include "phonelist/addressbook/ContactsPreview.h"
#include "phonelist/addressbook/ImportedRows.h"
#include "phonelist/editing/ListCommands.h"
#include "ui/main/ContactCommands.h"
#include "ui/main/GenerationProgressWindow.h"

#include <QDeadlineTimer>
#include <QLocale>
#include <QProgressBar>
#include <QThread>
#include <QUndoStack>

#include <atomic>
#include <exception>
#include <memory>

namespace ui {

const QString DirectoryCommands::kUrlKey = QStringLiteral("Directory URL");
const QString DirectoryCommands::kUserKey = QStringLiteral("Directory User");
const QString DirectoryCommands::kCaFileKey = QStringLiteral("Directory CA File");

namespace {

// How often the wait for the reading thread lets the progress window look at its events.
constexpr int kPollMs = 20;
const QString kImportCaption = QStringLiteral("Import from Directory");
const QString kRefreshCaption = QStringLiteral("Refresh from Directory");

QString peopleText(qsizetype count) {
    // The count is written with the user's own digit grouping.
    return count == 1 ? QStringLiteral("1 person")
                      : QStringLiteral("%1 people").arg(QLocale().toString(count));
}

// The line break keeps the two parts apart: "ab" with "c" and "a" with "bc" would otherwise give
// the same key.
QString loginKey(const QString& url, const QString& user) {
    return url + QLatin1Char('\n') + user;
}

} // namespace

DirectoryCommands::DirectoryCommands(core::DialogSeam& seam, core::Store& store,
                                     std::function<qint64()> milliseconds, QWidget* window)
    : m_seam(seam), m_store(store), m_milliseconds(std::move(milliseconds)), m_window(window) {}

phonelist::ContactRows DirectoryCommands::readWithProgress(const directory::DirectoryLogin& login) {
    GenerationProgressWindow progress(m_milliseconds, m_window);
    progress.setHeading(QStringLiteral("Reading the directory..."));
    progress.bar()->setRange(0, 0); // how many people there are is known only at the end
    progress.bar()->setAccessibleName(QStringLiteral("Progress of the directory read"));
    const QString stage = directory::serverName(login.url);

    // Set by this thread and read by the worker through the options, hence atomic.
    std::atomic_bool cancel = false;
    directory::ReadOptions options = m_options;
    options.cancelled = [&cancel] { return cancel.load(); };
    phonelist::ContactRows people;
    std::exception_ptr failure;
    // The worker writes to this function's locals by reference, so the function must not return
    // before the thread has ended.
    const std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            people = directory::readDirectory(login, options);
        } catch (...) {
            // An exception must not leave the thread's function. It is carried over and thrown
            // again on the calling thread, where readChoosing sorts it by type.
            failure = std::current_exception();
        }
    }));
    worker->start();
    // The wait gives false after each 20 ms without an end and true once the thread has finished.
    // Only then are people and failure looked at, so they need no lock.
    while (!worker->wait(QDeadlineTimer(kPollMs))) {
        progress.advance(0, stage);
        // Cancelling is a request: the loop goes on until the reader stops. If the reading
        // completes all the same, its people are returned as usual.
        if (progress.cancelRequested())
            cancel = true;
    }
    progress.finished();
    if (failure)
        std::rethrow_exception(failure);
    return people;
}

// Gives the people together with the URL they were really read from, which differs from the one
// passed in when the user picked an address book. Nothing is returned after a cancel or an error,
// and the error has been told by then, so callers just stop.
std::optional<DirectoryCommands::Read>
DirectoryCommands::readChoosing(directory::DirectoryLogin login, const QString& caption) {
    for (;;) {
        try {
            return Read{login.url, readWithProgress(login)};
        } catch (const directory::ReadCancelled&) {
            return std::nullopt;
        } catch (const directory::SeveralAddressBooks& several) {
            QStringList buttons;
            for (const auto& book : several.books())
                buttons.append(book.name);
            buttons.append(QStringLiteral("Cancel"));
            const int chosen =
                m_seam.choice(QStringLiteral("%1 holds %2 address books. Which one is to be read?")
                                  .arg(directory::serverName(login.url))
                                  .arg(several.books().size()),
                              caption, buttons);
            // Cancel is the last button, so its index equals the number of books: with two books,
            // 0 and 1 choose one and 2 cancels. A negative answer cancels too.
            if (chosen < 0 || chosen >= several.books().size())
                return std::nullopt;
            // The next round reads the chosen book with the same user, password and CA file.
            login.url = several.books().at(chosen).url;
        } catch (const std::exception& failure) {
            core::messageBox(m_seam,
                             QString::fromStdString(failure.what()) +
                                 QStringLiteral("\r\nNothing was changed."),
                             core::Exclamation, caption);
            return std::nullopt;
        }
    }
}

// Without keep, empty texts overwrite what was stored, so an earlier directory is forgotten. An
// empty URL is what refreshFromDirectory takes as none remembered.
void DirectoryCommands::remember(const directory::DirectoryLogin& login, bool keep) {
    // Never the password: it stays in memory.
    m_store.saveSettings({{kUrlKey, keep ? login.url : QString()},
                          {kUserKey, keep ? login.user : QString()},
                          {kCaFileKey, keep ? login.caFile : QString()}});
}

bool DirectoryCommands::importFromDirectory(const phonelist::TableRef& table, QUndoStack& undo) {
    const QString rememberedUrl = m_store.getSetting(kUrlKey);
    const QString rememberedUser = m_store.getSetting(kUserKey);
    core::DirectoryLogin initial{rememberedUrl, rememberedUser, QString(), !rememberedUrl.isEmpty(),
                                 m_store.getSetting(kCaFileKey)};
    // The password is filled in only for the very URL and user it last worked with.
    if (loginKey(rememberedUrl, rememberedUser) == m_passwordFor)
        initial.password = m_password;
    const std::optional<core::DirectoryLogin> entered = m_seam.directoryLogin(initial);
    if (!entered || entered->url.isEmpty())
        return false;
    const std::optional<Read> read = readChoosing(
        {entered->url, entered->user, entered->password, entered->caFile}, kImportCaption);
    if (!read)
        return false;
    // Done after the read, so a login that failed is not stored. The URL is that of the book read,
    // which spares the user the choice next time.
    remember({read->url, entered->user, {}, entered->caFile}, entered->remember);
    m_password = entered->password;
    // Made from the same URL that was just remembered, so a later refresh finds its key equal and
    // does not ask for the password.
    m_passwordFor = loginKey(read->url, entered->user);
    const QString server = directory::serverName(read->url);
    if (read->people.isEmpty()) {
        core::messageBox(
            m_seam, QStringLiteral("No people were found in %1. Nothing was imported.").arg(server),
            core::Information, kImportCaption);
        return false;
    }
    // The people have no columns of a file to map; the rest is as for a file.
    phonelist::ContactsPreview preview(server, read->people, *table);
    const core::ImportAnswer answer = m_seam.importPreview(preview);
    return ui::importPreviewed(m_seam, table, undo, preview, answer, kImportCaption);
}

bool DirectoryCommands::refreshFromDirectory(const phonelist::TableRef& table, QUndoStack& undo) {
    directory::DirectoryLogin login{m_store.getSetting(kUrlKey),
                                    m_store.getSetting(kUserKey),
                                    {},
                                    m_store.getSetting(kCaFileKey)};
    if (login.url.isEmpty()) {
        core::messageBox(m_seam,
                         QStringLiteral("No directory is remembered yet. Choose \"Import from "
                                        "Directory...\" in the \"File\" menu and tick \"Remember "
                                        "this directory\"."),
                         core::Information, kRefreshCaption);
        return false;
    }
    // Without a user name the read starts at once, with no login dialog.
    if (!login.user.isEmpty()) {
        if (loginKey(login.url, login.user) == m_passwordFor) {
            login.password = m_password;
        } else {
            // No password is held for this login, as after a restart, so it is asked for. The user
            // may change the other fields too, and the answer replaces the whole login.
            const std::optional<core::DirectoryLogin> entered =
                m_seam.directoryLogin({login.url, login.user, QString(), true, login.caFile});
            if (!entered || entered->url.isEmpty())
                return false;
            login = {entered->url, entered->user, entered->password, entered->caFile};
            remember(login, entered->remember);
        }
    }
    const std::optional<Read> read = readChoosing(login, kRefreshCaption);
    if (!read)
        return false;
    // Reached only after a successful read, so a password that was just refused is not kept.
    m_password = login.password;
    m_passwordFor = loginKey(read->url, login.user);
    const QString server = directory::serverName(read->url);
    if (read->people.isEmpty()) {
        core::messageBox(
            m_seam,
            QStringLiteral("No people were found in %1. The list was left as it is.").arg(server),
            core::Information, kRefreshCaption);
        return false;
    }
    // Needed for the wording only: 1 gives "present row", 12 gives "present 12 rows".
    const int present = table->RecordCount();
    const QString question =
        QStringLiteral("Replace the list with the %1 of %2?\r\n\r\nAll of the list's present %3 "
                       "are replaced, their Spouse/Kids texts and the rows typed here included. "
                       "Undo brings them back.")
            .arg(peopleText(read->people.size()), server,
                 present == 1 ? QStringLiteral("row")
                              : QStringLiteral("%1 rows").arg(QLocale().toString(present)));
    // The second button is the default, so pressing Enter without reading does not replace the
    // list.
    if (core::messageBox(m_seam, question, core::YesNo + core::Question + core::DefaultButton2,
                         QStringLiteral("Question")) != core::Yes)
        return false;
    const QString problem =
        phonelist::importProblem(*table, read->people, phonelist::ImportMode::Replace);
    if (!problem.isEmpty()) {
        core::messageBox(m_seam, problem, core::Exclamation, kRefreshCaption);
        return false;
    }
    // There is no preview here: all people read replace the rows, with none skipped as already
    // present, in one undo step.
    undo.push(new phonelist::ReplaceRowsCommand(table, phonelist::cellBlockOf(read->people),
                                                phonelist::ImportMode::Replace));
    return true;
}

} // namespace ui
