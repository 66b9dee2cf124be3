/*
 * Tests the settings store on real files: round trips, file mode and place, then damaged,
 * unreadable and linked files, a stale lock file and writes from two threads. Many tests plant
 * something at the environment's settings path, call reopenStore so that it is read afresh, and
 * compare the store's answers with what is left on disk. Where the store may not write, saving has
 * to throw and the planted content has to stay as it was, while the new value can still be read
 * from memory.
 */
#include "core/SettingsStore.h"

#include "tests/support/TestEnvironment.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

TEST(SettingsStore, AbsentKeyReadsTheDefaultAndWrittenValuesComeBack) {
    tests::FreshEnvironment env;
    EXPECT_EQ(env.store().getSetting("RowCount", "30"), "30");
    // The value gathers what an ini file could lose or misread: spaces at both ends, quotes, an
    // equals sign, a semicolon, a percent sign, a backslash, a tab, a line break and a letter
    // outside ASCII. The key has a space of its own.
    env.store().saveSettings(
        {{"RowCount", "2"}, {"RowSource1 1", "  Zoë, \"x\" = 1; @a\\b %c\t\nend  "}});
    env.reopenStore(); // forget what was read: read from the file
    EXPECT_EQ(env.store().getSetting("RowCount"), "2");
    EXPECT_EQ(env.store().getSetting("RowSource1 1"), "  Zoë, \"x\" = 1; @a\\b %c\t\nend  ");
}

TEST(SettingsStore, FileIsOwnerOnlyAndKeysSitInTheSection) {
    tests::FreshEnvironment env;
    env.store().saveSetting("ShowAgain", "1");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(env.settingsFile()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    QFile file(env.settingsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("[Brindlemark]")) << text.constData();
    EXPECT_TRUE(env.settingsFile().endsWith("/Tarrowin/Brindlemark.ini"));
}

TEST(SettingsStore, StoresInTwoFoldersKeepTheirOwnValues) {
    tests::FreshEnvironment one;
    tests::FreshEnvironment other;
    one.store().saveSetting("Title", "First");
    EXPECT_EQ(other.store().getSetting("Title", "none"), "none");
    other.store().saveSetting("Title", "Second");
    EXPECT_EQ(one.store().getSetting("Title"), "First");
    // New stores on the same folders have nothing in memory yet, so these two values must come
    // from the files.
    EXPECT_EQ(core::Store(one.settingsFolder()).getSetting("Title"), "First");
    EXPECT_EQ(core::Store(other.settingsFolder()).getSetting("Title"), "Second");
}

TEST(SettingsStore, WithoutAFolderTheStoreIsTheUsers) {
    // Only the path is compared and no setting is saved, so the test leaves the user's own
    // settings unchanged.
    EXPECT_EQ(core::Store().filePath(),
              QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                  "/Tarrowin/Brindlemark.ini");
}

} // namespace

namespace {

// isFile is asked first because opening a pipe for reading would block until a writer turned up. A
// folder, a pipe, a missing file and one that cannot be opened all give an empty array.
QByteArray bytesOf(const QString& path) {
    if (!QFileInfo(path).isFile())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The store's folder may not exist yet, and QFile does not create parent folders, so the path is
// made first.
void plant(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A link is not followed; to learn the mode of a link's target, pass the target's own path.
mode_t modeOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 07777;
}

// Sorted by name, so listings taken before and after an action can be compared directly.
QStringList storeFolderEntries(const tests::FreshEnvironment& env) {
    return QDir(QFileInfo(env.settingsFile()).absolutePath())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                   QDir::Name);
}

// The space in a key is written as %20, so RowSource1%201 is read back as the key "RowSource1 1".
// kHead opens the section and kTail carries it on, which lets a test put damage between them.
const QByteArray kHead = "[Brindlemark]\nRowCount=2\nRowSource1%201=Abbott\n";
const QByteArray kTail = "RowSource1%202=Baker\nShowAgain=1\n";

TEST(SettingsStoreDamage,
     ReadableLinesAroundTheDamageAreKeptAndTheDamagedFileIsKeptBeforeTheWrite) {
    tests::FreshEnvironment env;
    const QByteArray damaged = kHead + QByteArray("x\0\0y\n\x01\x02\xff\n", 9) + kTail;
    plant(env.settingsFile(), damaged);
    core::Store& store = env.reopenStore();
    EXPECT_EQ(store.unreadableLines(), 2);
    // The reason is for a file refused as a whole; damaged lines among readable ones are counted
    // and leave it empty.
    EXPECT_TRUE(store.unreadableReason().isEmpty());
    EXPECT_EQ(store.getSetting("RowSource1 1"), "Abbott");
    EXPECT_EQ(store.getSetting("RowSource1 2"), "Baker");
    EXPECT_EQ(store.getSetting("ShowAgain"), "1");
    EXPECT_TRUE(store.damagedCopyPath().isEmpty()) << "kept only when it is about to be replaced";
    EXPECT_EQ(bytesOf(env.settingsFile()), damaged);

    store.saveSetting("Last Updated", "now");
    const QString copy = store.damagedCopyPath();
    EXPECT_TRUE(QFileInfo(copy).fileName().startsWith("Brindlemark.ini.damaged-"))
        << copy.toStdString();
    EXPECT_EQ(QFileInfo(copy).absolutePath(), QFileInfo(env.settingsFile()).absolutePath());
    EXPECT_EQ(bytesOf(copy), damaged);
    // plant asks for no particular mode, so the copy's 0600 has to come from the store.
    EXPECT_EQ(modeOf(copy), 0600u);
    // Written clean: the next start finds no damage and every readable entry.
    core::Store next(env.settingsFolder());
    EXPECT_EQ(next.unreadableLines(), 0);
    EXPECT_EQ(next.getSetting("RowSource1 2"), "Baker");
    EXPECT_EQ(next.getSetting("Last Updated"), "now");
    // One copy for the run, not one a write.
    store.saveSetting("Last Updated", "later");
    EXPECT_EQ(storeFolderEntries(env).filter("damaged").size(), 1);
}

TEST(SettingsStoreDamage, AnEarlierDamagedCopyIsNeverOverwritten) {
    tests::FreshEnvironment env;
    const QByteArray damaged = kHead + QByteArray("\0\0\0\n", 4) + kTail;
    plant(env.settingsFile(), damaged);
    // A copy's name is the prefix followed by today's date as year-month-day. With that name
    // taken, the store has to go on to the same name with -2 added.
    const QString today = core::Store::damagedCopyPrefix(env.settingsFile()) +
                          QDate::currentDate().toString(Qt::ISODate);
    plant(today, "an earlier copy");
    env.reopenStore().saveSetting("ShowAgain", "0");
    EXPECT_EQ(bytesOf(today), "an earlier copy");
    EXPECT_EQ(env.store().damagedCopyPath(), today + "-2");
    EXPECT_EQ(bytesOf(today + "-2"), damaged);
}

TEST(SettingsStoreUnreadable, AFolderAPipeOrBinaryIsNeverWrittenAndReadsAsEmpty) {
    QByteArray binary(8192, '\0');
    // 251 is prime and does not divide 7919, so the bytes run through the values 0 to 250 in a
    // scattered order: 0, 138, 25 and so on. NUL and other control bytes come up again and again.
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = char((i * 7919) % 251);
    // make puts the obstacle at the settings path. reason is the exact text expected from
    // unreadableReason, and it must also appear in the message of the failed save.
    struct Case {
        const char* what;
        std::function<void(const QString&)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"a folder", [](const QString& path) { QDir().mkpath(path + "/inside"); },
         "it is a folder"},
        {"a pipe",
         [](const QString& path) {
             // mkfifo does not create parent folders.
             QDir().mkpath(QFileInfo(path).absolutePath());
             ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
         },
         "it is not a file"},
        {"binary", [&binary](const QString& path) { plant(path, binary); },
         "it is not a text file"},
        {"NUL bytes only", [](const QString& path) { plant(path, QByteArray(4096, '\0')); },
         "it is not a text file"},
    };
    for (const Case& c : cases) {
        tests::FreshEnvironment env;
        c.make(env.settingsFile());
        // Listed before the store is reopened, so a copy, lock or temporary file that the store
        // added would show in the comparison at the end.
        const QStringList before = storeFolderEntries(env);
        const QByteArray bytes = bytesOf(env.settingsFile());
        core::Store& store = env.reopenStore();
        EXPECT_EQ(store.unreadableReason(), QString::fromLatin1(c.reason)) << c.what;
        EXPECT_FALSE(store.writable()) << c.what;
        // Nothing is taken from the refused file, so the default comes back.
        EXPECT_EQ(store.getSetting("RowCount", "30"), "30") << c.what;
        // The exception is caught by hand because its message matters too: it has to name both the
        // file and the reason.
        try {
            store.saveSetting("RowCount", "3");
            ADD_FAILURE() << c.what << " was written";
        } catch (const std::runtime_error& failure) {
            const QString text = QString::fromUtf8(failure.what());
            EXPECT_TRUE(text.contains(env.settingsFile())) << text.toStdString();
            EXPECT_TRUE(text.contains(QString::fromLatin1(c.reason))) << text.toStdString();
        }
        EXPECT_EQ(store.getSetting("RowCount"), "3") << "kept in memory: " << c.what;
        EXPECT_EQ(storeFolderEntries(env), before) << c.what;
        EXPECT_EQ(bytesOf(env.settingsFile()), bytes) << c.what;
    }
}

TEST(SettingsStoreUnreadable, AFileWithoutReadPermissionIsNeverWritten) {
    tests::FreshEnvironment env;
    plant(env.settingsFile(), kHead);
    // 0200 lets the owner write but not read, so for an ordinary user it is the failed read that
    // has to bring about the refusal.
    ASSERT_EQ(::chmod(QFile::encodeName(env.settingsFile()).constData(), 0200), 0);
    // The superuser reads every file: the check runs as nobody in a child of its own.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child reports by exit code: 0 when the save was refused with the system's text for
    // EACCES, 1 for another outcome, 2 when it could not change user. _exit skips destructors and
    // exit handlers, so the child does not tear down the env it shares in name with the parent.
    if (child == 0) {
        // The group goes first: once setuid has given up the superuser's rights, setgid would be
        // refused. An ordinary user skips both calls.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        // Created after the change of user, so the file is opened with the reduced rights.
        core::Store store(env.settingsFolder());
        bool refused = false;
        try {
            store.saveSetting("RowCount", "3");
        } catch (const std::runtime_error&) {
            refused = true;
        }
        ::_exit(store.unreadableReason() == QString::fromLocal8Bit(std::strerror(EACCES)) && refused
                    ? 0
                    : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // An exit code has meaning only after a normal exit; a child ended by a signal fails here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: could not become nobody";
    ::chmod(QFile::encodeName(env.settingsFile()).constData(), 0600);
    // bytesOf gives an empty array for a file it may not open, so read permission had to be
    // restored first.
    EXPECT_EQ(bytesOf(env.settingsFile()), kHead);
}

TEST(SettingsStoreLink, AStoreThatIsALinkIsReadButNeverWrittenThrough) {
    tests::FreshEnvironment env;
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath("shared.ini");
    plant(target, kHead + kTail);
    // The store's own files are 0600, so a write or chmod that went through the link would show as
    // a change from 0644.
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0644), 0);
    QDir().mkpath(QFileInfo(env.settingsFile()).absolutePath());
    ASSERT_TRUE(QFile::link(target, env.settingsFile()));
    core::Store& store = env.reopenStore();
    // A link is reported through linkTarget and makes the store unwritable, yet its entries are
    // still read.
    EXPECT_EQ(store.linkTarget(), target);
    EXPECT_FALSE(store.writable());
    EXPECT_EQ(store.getSetting("RowSource1 2"), "Baker");
    try {
        store.saveSetting("RowSource1 2", "Changed");
        ADD_FAILURE() << "written through the link";
    } catch (const std::runtime_error& failure) {
        const QString text = QString::fromUtf8(failure.what());
        EXPECT_TRUE(text.contains(env.settingsFile()) && text.contains(target))
            << text.toStdString();
    }
    EXPECT_EQ(store.getSetting("RowSource1 2"), "Changed") << "kept in memory";
    EXPECT_TRUE(QFileInfo(env.settingsFile()).isSymLink());
    // The link must still point to the same place, and the target must keep both its bytes and its
    // mode.
    EXPECT_EQ(QFileInfo(env.settingsFile()).symLinkTarget(), target);
    EXPECT_EQ(bytesOf(target), kHead + kTail);
    EXPECT_EQ(modeOf(target), 0644u);
}

TEST(SettingsStoreLink, ALinkPlantedAfterTheStartIsNotWrittenThroughEither) {
    tests::FreshEnvironment env;
    env.store().saveSetting("ShowAgain", "1");
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath("system-file");
    plant(target, "not the store's");
    // The file is swapped for a link while the store is open, and reopenStore is not called. A
    // check made only on opening would miss it, so the save itself has to notice.
    ASSERT_TRUE(QFile::remove(env.settingsFile()));
    ASSERT_TRUE(QFile::link(target, env.settingsFile()));
    EXPECT_THROW(env.store().saveSetting("ShowAgain", "0"), std::runtime_error);
    EXPECT_EQ(bytesOf(target), "not the store's");
    EXPECT_TRUE(QFileInfo(env.settingsFile()).isSymLink());
}

// A kill while the settings library made its lock file left it empty, and every later write
// then waited for it to grow 30 seconds old. The store has no lock file of its own now.
TEST(SettingsStoreLock, AnEmptyLockFileOfTheSettingsLibraryIsLeftAloneAndCostsNoWait) {
    tests::FreshEnvironment env;
    env.store().saveSetting("ShowAgain", "1");
    const QString oldLock = env.settingsFile() + ".lock";
    plant(oldLock, QByteArray());
    core::Store& store = env.reopenStore();
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(store.getSetting("ShowAgain"), "1");
    store.saveSetting("ShowAgain", "0");
    store.saveSettings({{"MainWindowSize", "800x600"}, {"MainWindowMaximized", "0"}});
    // 5 seconds leave room for a slow machine and still lie far below the 30 seconds that waiting
    // for the old lock would take.
    EXPECT_LT(clock.elapsed(), 5000) << "no write waits for the library's lock";
    EXPECT_EQ(core::Store(env.settingsFolder()).getSetting("ShowAgain"), "0");
    EXPECT_TRUE(QFileInfo::exists(oldLock));
    EXPECT_EQ(QFileInfo(oldLock).size(), 0);
    // The exact listing also shows that the saves left no temporary file.
    EXPECT_EQ(storeFolderEntries(env), (QStringList{"Brindlemark.ini", "Brindlemark.ini.lock"}));
}

} // namespace

namespace {

// The windows' sizes are written while a write of the list may be under way on another
// thread: they never wait for it, and the last of them reaches the file all the same.
TEST(SettingsStoreWrites, WritesThatDoNotWaitAreTakenAlongByTheWriteUnderWay) {
    tests::FreshEnvironment env;
    QList<QPair<QString, QString>> rows;
    // 20000 rows, saved five times over, keep the other thread busy long enough for size writes to
    // fall within a save.
    for (int r = 1; r <= 20000; ++r)
        rows.append({QStringLiteral("RowSource1 %1").arg(r), QStringLiteral("Name %1").arg(r)});
    core::Store& store = env.store();
    // The thread uses store and rows by reference, so it has to be joined before either goes out
    // of scope.
    std::thread list([&store, &rows] {
        for (int round = 0; round < 5; ++round)
            store.saveSettings(rows);
    });
    // i ends at 39, so the last size handed over is 800 + 39 = 839, the one looked for in the
    // file.
    for (int i = 0; i < 40; ++i) {
        store.saveSettingsWithoutWaiting(
            {{"MainWindowSize", QStringLiteral("%1x600").arg(800 + i)}});
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    list.join();
    // The file is read only after the join, since a size handed over during a save may reach the
    // disk with that save. The last row is checked as well, so that neither thread's values push
    // out the other's.
    core::Store next(env.settingsFolder());
    EXPECT_EQ(next.getSetting("MainWindowSize"), "839x600");
    EXPECT_EQ(next.getSetting("RowSource1 20000"), "Name 20000");
}

} // namespace
