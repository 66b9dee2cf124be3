// The windows over a store that is damaged, cannot be read, is a link, or sits beside an old
// lock file, and a store write that meets a full disk at any point.
#include "core/SettingsStore.h"
#include "phonelist/editing/PhoneListModel.h"
#include "phonelist/store/BackgroundStoreWriter.h"
#include "phonelist/store/PhoneListStore.h"
#include "tests/reliability/ProgramFixture.h"
#include "tests/support/GridModel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

using tests::fileBytes;
using tests::FileSizeLimit;
using tests::writeBytes;

namespace {

// Hidden and system entries are listed too, so a leftover dot file or dangling link cannot escape
// the checks. Sorting by name lets callers compare the result with a fixed list.
QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A store of `rows` rows with every column filled, written as a closing writes it.
QByteArray storeOfRows(const QString& folder, int rows) {
    core::Store store(folder);
    // rowKey takes the column first, then the row. The row count and all cells go into one list
    // and so into one save: 400 rows make 3201 entries.
    QList<QPair<QString, QString>> entries{{QStringLiteral("RowCount"), QString::number(rows)}};
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= 8; ++c)
            entries.append(
                {phonelist::rowKey(c, r), QStringLiteral("Row %1, column %2").arg(r).arg(c)});
    store.saveSettings(entries);
    return fileBytes(store.filePath());
}

// Each test first puts something in the store's place, then calls startOnStore, edits and closes.
// What the user was told is read from dialogs.boxes, where both the number of boxes and their
// order matter.
class StoreProblemsTest : public tests::ProgramFixture {
protected:
    // The program starts on what is now in the store's place, read afresh.
    void startOnStore() {
        // A new Store has nothing in memory from an earlier save, so the window shows what the
        // disk holds. It has to be in services before startProgram builds on it.
        services.store = std::make_shared<core::Store>(env.settingsFolder());
        startProgram();
    }

    // Runs the event loop until enough boxes have come up, for five seconds at most. More boxes
    // than asked for also pass, so tests check the exact number themselves.
    bool waitForBoxes(std::size_t count) {
        return QTest::qWaitFor([&] { return dialogs.boxes.size() >= count; }, 5000);
    }

    // Edits through the model, then waits for the background writer to finish, so that the file
    // and any box are settled before the caller looks. A failed ASSERT here leaves only this
    // helper; the test goes on.
    void editFirstCell(const QString& text) {
        phonelist::PhoneListModel* model = tests::gridModelOf(*form);
        ASSERT_TRUE(model->setData(model->index(0, 0), text, Qt::EditRole));
        ASSERT_TRUE(QTest::qWaitFor([this] { return !storeWriter->busy(); }));
    }

    // Taken from the file's own path, because partial files and copies of a damaged store would
    // appear beside that file.
    QString storeFolder() const { return QFileInfo(env.settingsFile()).absolutePath(); }
};

TEST_F(StoreProblemsTest, ADamagedStoreShowsEveryReadableRowSaysSoOnceAndIsKeptBeforeTheNextWrite) {
    storeRows({QStringLiteral("Abbott"), QStringLiteral("Baker"), QStringLiteral("Carter")});
    QByteArray bytes = fileBytes(env.settingsFile());
    QByteArray binary;
    // 131 is odd, so the sequence 7, 138, 13 and so on passes through all 256 byte values before
    // repeating, eight times in 2048 bytes. Zero bytes and line breaks are among them, and the
    // damage is the same in each run.
    for (int i = 0; i < 2048; ++i)
        binary.append(char((i * 131 + 7) % 256));
    // Binary where the second row's number stood, in the middle of the file.
    const qsizetype middle = bytes.indexOf("RowSource5%202=");
    // indexOf gives -1 when the key is not found, and then there would be no place to split the
    // file.
    ASSERT_GT(middle, 0);
    // The line break after the binary lets the second row's entry start on a line of its own.
    // Without it that entry would become part of the damage and could not be expected back.
    const QByteArray damaged = bytes.left(middle) + binary + '\n' + bytes.mid(middle);
    writeBytes(env.settingsFile(), damaged);
    startOnStore();

    ASSERT_TRUE(waitForBoxes(1)) << "no word of the damage";
    const QString text = dialogs.boxes[0].text;
    EXPECT_TRUE(text.contains(env.settingsFile())) << text.toStdString();
    // How many lines the binary spoils is left to the store; the box only has to quote the same
    // number. Leaving off the plural ending lets the text match "1 line" as well as "8 lines".
    const qint64 lines = services.store->unreadableLines();
    EXPECT_GT(lines, 0);
    EXPECT_TRUE(text.contains(QStringLiteral("%1 line").arg(lines))) << text.toStdString();
    EXPECT_EQ(lastNames(), (QStringList{"Abbott", "Baker", "Carter"}))
        << "the rows after the damage are there";
    // Gives a second box time to appear before the count is checked. Starting on a damaged store
    // must only read it, so the bytes are still the damaged ones.
    QTest::qWait(50);
    EXPECT_EQ(dialogs.boxes.size(), 1u) << reportTexts();
    EXPECT_EQ(fileBytes(env.settingsFile()), damaged) << "nothing written yet";

    editFirstCell(QStringLiteral("Edited"));
    EXPECT_TRUE(form->close()) << reportTexts();
    // The edit and the close may both write, yet there must be exactly one copy, equal byte for
    // byte to the file as it was before the first write.
    const QStringList copies = entriesOf(storeFolder()).filter(QStringLiteral("damaged"));
    ASSERT_EQ(copies.size(), 1) << entriesOf(storeFolder()).join(' ').toStdString();
    EXPECT_EQ(fileBytes(storeFolder() + '/' + copies[0]), damaged);
    // Read afresh, the replaced file has no bad lines left and still holds the rows from before
    // and after the damage.
    core::Store next(env.settingsFolder());
    EXPECT_EQ(next.unreadableLines(), 0);
    EXPECT_EQ(next.getSetting(phonelist::rowKey(1, 1)), QStringLiteral("Edited"));
    EXPECT_EQ(next.getSetting(phonelist::rowKey(1, 3)), QStringLiteral("Carter"));
}

TEST_F(StoreProblemsTest, AStoreThatIsAFolderGivesTheFirstStartsRowsAndIsNeverWritten) {
    ASSERT_TRUE(QFile::remove(env.settingsFile()));
    // The inner folder serves as a marker: had anything cleared or replaced the folder at the
    // store's path, "kept" would be gone at the end.
    ASSERT_TRUE(QDir().mkpath(env.settingsFile() + QStringLiteral("/kept")));
    startOnStore();

    ASSERT_TRUE(waitForBoxes(1)) << "no word that the store cannot be read";
    const QString text = dialogs.boxes[0].text;
    EXPECT_TRUE(text.contains(env.settingsFile())) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("it is a folder"))) << text.toStdString();
    EXPECT_EQ(list.table().RecordCount(), 30);

    editFirstCell(QStringLiteral("Typed"));
    EXPECT_EQ(dialogs.boxes.size(), 1u) << "said once: " << reportTexts();
    // The answer is queued first because the box opens inside close(). Yes lets the window close
    // although the edit is not saved; No, as in the full disk test below, keeps it open.
    dialogs.answerNext(core::Yes);
    EXPECT_TRUE(form->close());
    ASSERT_EQ(dialogs.boxes.size(), 2u) << reportTexts();
    EXPECT_TRUE(dialogs.boxes[1].text.contains(QStringLiteral("could not be saved")))
        << reportTexts();
    EXPECT_TRUE(QFileInfo(env.settingsFile()).isDir());
    EXPECT_EQ(entriesOf(env.settingsFile()), QStringList{QStringLiteral("kept")});
    // The whole listing is compared, so a partial file or a copy of any name beside the store
    // would fail here.
    EXPECT_EQ(entriesOf(storeFolder()), QStringList{QStringLiteral("Brindlemark.ini")})
        << entriesOf(storeFolder()).join(' ').toStdString();
}

TEST_F(StoreProblemsTest, AStoreThatIsALinkIsShownSaidOnceAndNeitherLinkNorTargetChanges) {
    storeRows({QStringLiteral("Abbott"), QStringLiteral("Baker")});
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("shared list.ini"));
    // The real store moves to another folder and a link takes its place, so the program reads the
    // rows through the link.
    ASSERT_TRUE(QFile::rename(env.settingsFile(), target));
    ASSERT_TRUE(QFile::link(target, env.settingsFile()));
    const QByteArray targetBytes = fileBytes(target);
    startOnStore();

    ASSERT_TRUE(waitForBoxes(1));
    const QString text = dialogs.boxes[0].text;
    EXPECT_TRUE(text.contains(env.settingsFile()) && text.contains(target)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("symbolic link"))) << text.toStdString();
    EXPECT_EQ(lastNames(), (QStringList{"Abbott", "Baker"}));

    editFirstCell(QStringLiteral("Edited"));
    EXPECT_EQ(dialogs.boxes.size(), 1u) << "said once: " << reportTexts();
    EXPECT_EQ(lastNames().value(0), QStringLiteral("Edited")) << "kept in memory";
    dialogs.answerNext(core::Yes);
    EXPECT_TRUE(form->close());
    EXPECT_EQ(dialogs.boxes.size(), 2u) << reportTexts();
    // Renaming a new file into place would turn the link into a plain file, and writing through it
    // would change the target. These checks rule out both.
    EXPECT_TRUE(QFileInfo(env.settingsFile()).isSymLink());
    EXPECT_EQ(QFileInfo(env.settingsFile()).symLinkTarget(), target);
    EXPECT_EQ(fileBytes(target), targetBytes);
}

TEST_F(StoreProblemsTest, AnEmptyLockFileOfTheSettingsLibraryFreezesNothing) {
    storeRows({QStringLiteral("Abbott"), QStringLiteral("Baker")});
    const QString oldLock = env.settingsFile() + QStringLiteral(".lock");
    writeBytes(oldLock, QByteArray());
    // The clock covers the start, an edit and the close. Its limit is half of one 30 second wait,
    // so even a single wait would show.
    QElapsedTimer clock;
    clock.start();
    startOnStore();
    editFirstCell(QStringLiteral("Edited"));
    EXPECT_TRUE(form->close()) << reportTexts();
    // The settings library waited until such a file was 30 seconds old, at every write.
    EXPECT_LT(clock.elapsed(), 15000);
    EXPECT_TRUE(dialogs.boxes.empty()) << reportTexts();
    EXPECT_EQ(core::Store(env.settingsFolder()).getSetting(phonelist::rowKey(1, 1)),
              QStringLiteral("Edited"));
    EXPECT_EQ(fileBytes(oldLock), QByteArray());
}

TEST_F(StoreProblemsTest, ClosingWithTheDiskFullHalfWayThroughTheStoreKeepsTheOldStoreWhole) {
    const QByteArray before = storeOfRows(env.settingsFolder(), 400);
    startOnStore();
    editFirstCell(QStringLiteral("Edited"));
    // Read again after the edit, since the edit has already been saved. This newer file, not the
    // first one, is what the failed close must leave alone.
    const QByteArray written = fileBytes(env.settingsFile());
    dialogs.answerNext(core::No);
    {
        // The limit lasts as long as this object, so it is lifted again before the checks below.
        const FileSizeLimit full{rlim_t(written.size() / 2)};
        EXPECT_FALSE(form->close());
    }
    ASSERT_EQ(dialogs.boxes.size(), 1u) << reportTexts();
    EXPECT_TRUE(dialogs.boxes[0].text.contains(QStringLiteral("could not be saved")));
    EXPECT_EQ(fileBytes(env.settingsFile()), written) << "the last whole store stays";
    EXPECT_EQ(entriesOf(storeFolder()).filter(QStringLiteral(".part")), QStringList());
    // Proves that the edit had reached the disk; otherwise the comparison above would only have
    // shown the first file surviving.
    EXPECT_NE(written, before);
}

// A store write meets a full disk before its first byte, inside its first buffer, at a
// buffer's edge, half-way and at its very last byte: each time the file stays as it was, no
// partial file is left, and the next write with room goes through.
TEST(FullDiskStoreWrite, AtEachPointOfTheWriteTheOldStoreStaysWhole) {
    tests::FreshEnvironment env;
    const QByteArray before = storeOfRows(env.settingsFolder(), 1000);
    // More than 196608 bytes, so the limits around 65536 fall well inside the file and the
    // half-way limit, above 98304, lies beyond them.
    ASSERT_GT(before.size(), 3 * 65536);
    const QString edited = QStringLiteral("Row 1, column 1 and more");
    // The same file with nine more characters in its first cell.
    const qsizetype after = before.size() + 9;
    const QString folder = QFileInfo(env.settingsFile()).absolutePath();
    for (const qsizetype limit : {qsizetype(0), qsizetype(1), qsizetype(4096), qsizetype(65535),
                                  qsizetype(65536), qsizetype(65537), after / 2, after - 1}) {
        // A failed save leaves the new value in memory, as checked below, so each limit gets a
        // Store read afresh from the unchanged file.
        core::Store store(env.settingsFolder());
        {
            const FileSizeLimit full{rlim_t(limit)};
            EXPECT_THROW(store.saveSetting(phonelist::rowKey(1, 1), edited), std::runtime_error)
                << "limit " << limit;
        }
        EXPECT_EQ(fileBytes(env.settingsFile()), before) << "limit " << limit;
        EXPECT_EQ(entriesOf(folder), QStringList{QStringLiteral("Brindlemark.ini")})
            << "limit " << limit;
        EXPECT_EQ(store.getSetting(phonelist::rowKey(1, 1)), edited) << "kept in memory";
    }
    {
        core::Store store(env.settingsFolder());
        // Exactly the new size is enough, while one byte less failed in the loop. The two together
        // pin the edge and confirm the computed size.
        const FileSizeLimit roomEnough{rlim_t(after)};
        store.saveSetting(phonelist::rowKey(1, 1), edited);
    }
    EXPECT_EQ(fileBytes(env.settingsFile()).size(), after);
    core::Store next(env.settingsFolder());
    EXPECT_EQ(next.getSetting(phonelist::rowKey(1, 1)), edited);
    // The last cell of the last row shows that the file was written through to its end.
    EXPECT_EQ(next.getSetting(phonelist::rowKey(8, 1000)), QStringLiteral("Row 1000, column 8"));
}

TEST(FullDiskStoreWrite, ADamagedStoreThatCannotBeKeptOnAFullDiskIsNotReplaced) {
    tests::FreshEnvironment env;
    QByteArray damaged = storeOfRows(env.settingsFolder(), 200);
    // The length is given because a zero byte would otherwise end the text after its first
    // character.
    damaged.insert(damaged.size() / 2, QByteArray("\n\0\0\0\n", 5));
    writeBytes(env.settingsFile(), damaged);
    const QString folder = QFileInfo(env.settingsFile()).absolutePath();
    core::Store store(env.settingsFolder());
    ASSERT_EQ(store.unreadableLines(), 1);
    {
        // 1024 bytes cannot hold a copy of 1600 cells. As the damaged file must be kept before it
        // is replaced, the save has to fail and leave it where it is.
        const FileSizeLimit full{1024};
        EXPECT_THROW(store.saveSetting(QStringLiteral("ShowAgain"), QStringLiteral("1")),
                     std::runtime_error);
    }
    EXPECT_EQ(fileBytes(env.settingsFile()), damaged);
    EXPECT_EQ(entriesOf(folder), QStringList{QStringLiteral("Brindlemark.ini")})
        << "no partial copy is left";
    // The same Store tries again with room. The earlier failure must not count as a copy made, so
    // the damaged bytes are now found at damagedCopyPath().
    store.saveSetting(QStringLiteral("ShowAgain"), QStringLiteral("1"));
    EXPECT_EQ(fileBytes(store.damagedCopyPath()), damaged);
}

} // namespace
