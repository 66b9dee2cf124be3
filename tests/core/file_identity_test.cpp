/*
 * Checks that a written file is recognised by which file it is, not by its name or its bytes.
 * SetUp writes the working file and keeps the Identity that holdOpen gives; the fixture tests
 * after the first then disturb the name with rename, symlink, mkfifo or unlink and ask the core
 * functions again. Another file under the name must give ReplacedFile, while a missing one must
 * give an ordinary read failure.
 */
#include "core/FileIdentity.h"
#include "core/SafeFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The system calls take bytes, and encodeName gives the encoding Qt uses for file names. The
// temporary lives until the end of the calling expression, so constData may be passed on directly.
QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

class FileIdentity : public ::testing::Test {
protected:
    void SetUp() override {
        working = dir.filePath(QStringLiteral("tavrel12345678.xls"));
        core::writeReplacing(working, "the list as written", 0600);
        written = core::holdOpen(working);
        // An unknown identity matches no file, so without this check the refusals below could pass
        // for the wrong reason.
        ASSERT_TRUE(written.known);
    }

    // Another file takes the name, as a rename over it in a shared folder does.
    void swap(const QByteArray& bytes) {
        const QString other = dir.filePath(QStringLiteral("other"));
        core::writeReplacing(other, bytes, 0600);
        ASSERT_EQ(::rename(native(other).constData(), native(working).constData()), 0);
    }

    // Declared before written, so the identity is destroyed first and the folder is removed after
    // it.
    QTemporaryDir dir;
    QString working;
    core::Identity written;
};

TEST_F(FileIdentity, TheFileWrittenIsReadAndItsIdentityHoldsWhileItIsThere) {
    EXPECT_TRUE(core::identityOf(working) == written);
    EXPECT_EQ(core::readWritten(working, written), QByteArray("the list as written"));
    EXPECT_NO_THROW(core::requireWritten(working, written));
}

TEST_F(FileIdentity, AFileThatTookTheNameIsRefusedEvenWithTheSameBytes) {
    swap("the list as written");
    EXPECT_FALSE(core::identityOf(working) == written);
    EXPECT_THROW(core::readWritten(working, written), core::ReplacedFile);
    EXPECT_THROW(core::requireWritten(working, written), core::ReplacedFile);
    try {
        core::readWritten(working, written);
    } catch (const core::ReplacedFile& e) {
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(working), -1) << e.what();
    }
}

TEST_F(FileIdentity, ALinkToTheFileWrittenIsRefusedAndNotFollowed) {
    const QString moved = dir.filePath(QStringLiteral("moved"));
    ASSERT_EQ(::rename(native(working).constData(), native(moved).constData()), 0);
    ASSERT_EQ(::symlink(native(moved).constData(), native(working).constData()), 0);
    // The link leads to the very file that was written, so following it would give a known,
    // matching identity.
    EXPECT_FALSE(core::identityOf(working).known);
    EXPECT_THROW(core::readWritten(working, written), core::ReplacedFile);
    EXPECT_THROW(core::requireWritten(working, written), core::ReplacedFile);
}

TEST_F(FileIdentity, AFifoInItsPlaceIsRefusedAtOnce) {
    ASSERT_EQ(::unlink(native(working).constData()), 0);
    ASSERT_EQ(::mkfifo(native(working).constData(), 0600), 0);
    // A plain blocking open of a FIFO waits for a writer, and none comes here; the test would hang
    // instead of failing.
    EXPECT_THROW(core::readWritten(working, written), core::ReplacedFile);
}

TEST_F(FileIdentity, AGoneFileIsAFailureToReadNotAReplacement) {
    ASSERT_EQ(::unlink(native(working).constData()), 0);
    for (const auto& check :
         {std::function<void()>([&] { core::readWritten(working, written); }),
          std::function<void()>([&] { core::requireWritten(working, written); })}) {
        // ReplacedFile is caught first, so that it counts as a failure even if it is a
        // runtime_error too.
        try {
            check();
            ADD_FAILURE() << "no failure";
        } catch (const core::ReplacedFile& e) {
            ADD_FAILURE() << e.what();
        } catch (const std::runtime_error& e) {
            EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QStringLiteral("Cannot read")), -1)
                << e.what();
        }
    }
}

// Removed and made again under its name, a file could get the freed inode number back; not
// while the one written is held open.
TEST_F(FileIdentity, AFileMadeAnewAfterTheWrittenOneIsRemovedNeverPassesForIt) {
    // Whether a freed inode number is handed out again is up to the file system, so one round
    // could pass by luck. From the second round on, unlink removes the file made in the round
    // before.
    for (int attempt = 0; attempt < 5; ++attempt) {
        ASSERT_EQ(::unlink(native(working).constData()), 0);
        core::writeReplacing(working, "the list as written", 0600);
        EXPECT_FALSE(core::identityOf(working) == written);
        EXPECT_THROW(core::readWritten(working, written), core::ReplacedFile);
    }
}

TEST(FileIdentityUnknown, MatchesNoFile) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a"));
    core::writeReplacing(file, "x");
    EXPECT_FALSE(core::Identity{} == core::identityOf(file));
    EXPECT_FALSE(core::identityOf(dir.path()).known) << "a folder is no written file";
    EXPECT_FALSE(core::identityOf(QString()).known);
    EXPECT_FALSE(core::holdOpen(dir.path()).known);
    EXPECT_FALSE(core::holdOpen(dir.filePath(QStringLiteral("none"))).known);
    EXPECT_THROW(core::readWritten(file, core::Identity{}), core::ReplacedFile);
}

} // namespace
