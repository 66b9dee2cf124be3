/*
 * Runs the claim on a folder against real files, links, pipes and folders in throw-away
 * directories. Each test fills the folder, lets one or more claims loose on it with isLeftover as
 * the name filter, then checks both the list of removed names and what is still on disk. A claim
 * lasts as long as its object, so the tests that need one to end at a chosen moment keep it in a
 * unique_ptr. The cases go from a lone start to overlapping holders, a lock name taken by
 * something else, and a folder that does not exist.
 */
#include "core/TemporaryFolderClaim.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

// A failed open records a fatal failure but returns from this helper only, so the calling test
// runs on. The bytes are flushed when the file object goes out of scope.
void put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The program's names, for these tests: those beginning "left".
bool isLeftover(const QString& name) {
    return name.startsWith(QStringLiteral("left"));
}

class TemporaryFolderClaimTest : public ::testing::Test {
protected:
    // Hidden and System are needed for the listing to be complete: without System, QDir leaves out
    // pipes and broken links, and a test would take them for removed.
    QStringList entries() const {
        return QDir(folder.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDir::Name);
    }
    QString at(const QString& name) const { return folder.filePath(name); }
    // A claim already held in the pointer is destroyed by the assignment, before the new one looks
    // at the folder. Pass an empty pointer to add an instance beside the running ones.
    QStringList claimAnew(std::unique_ptr<core::TemporaryFolderClaim>& claim) {
        claim = std::make_unique<core::TemporaryFolderClaim>();
        return claim->claim(folder.path(), isLeftover);
    }

    QTemporaryDir folder;
    QTemporaryDir elsewhere;
};

TEST_F(TemporaryFolderClaimTest, AStartWithNoOtherInstanceRemovesOnlyItsOwnRegularFiles) {
    put(at("left1.xls"), "the whole list");
    put(at("left2.part"), "half of it");
    put(at("other.xls"), "someone's workbook");
    const QString victim = elsewhere.filePath("victim");
    put(victim, "a file a link points to");
    // The link, the folder and the pipe all have names isLeftover accepts, so only their file type
    // can keep them.
    ASSERT_EQ(::symlink(native(victim).constData(), native(at("left-link")).constData()), 0);
    ASSERT_TRUE(QDir().mkpath(at("left-folder/inside")));
    ASSERT_EQ(::mkfifo(native(at("left-fifo")).constData(), 0600), 0);
    // Only root can give a file to another user, so the check on foreign files is left out of
    // ordinary runs.
    const bool root = ::geteuid() == 0;
    if (root) {
        put(at("left-theirs"), "another user's file");
        ASSERT_EQ(::chown(native(at("left-theirs")).constData(), 65534, 65534), 0);
    }

    core::TemporaryFolderClaim claim;
    EXPECT_EQ(claim.claim(folder.path(), isLeftover),
              (QStringList{QStringLiteral("left1.xls"), QStringLiteral("left2.part")}));
    EXPECT_TRUE(claim.holds());

    QStringList kept{core::TemporaryFolderClaim::lockFileName(), QStringLiteral("left-fifo"),
                     QStringLiteral("left-folder"), QStringLiteral("left-link"),
                     QStringLiteral("other.xls")};
    if (root)
        kept << QStringLiteral("left-theirs");
    // The foreign file was appended at the end, while entries() lists by name.
    kept.sort();
    EXPECT_EQ(entries(), kept);
    EXPECT_EQ(bytesOf(victim), QByteArray("a file a link points to"));
    EXPECT_TRUE(QFileInfo::exists(at("left-folder/inside")));
    struct stat st {};
    // lstat looks at the entry itself; stat would follow a link and report the type of its target.
    ASSERT_EQ(::lstat(native(at(core::TemporaryFolderClaim::lockFileName())).constData(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    // The mask takes in the set-id and sticky bits as well, so none of them may be set either.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_size, 0);
}

TEST_F(TemporaryFolderClaimTest, WhileAnyOtherInstanceRunsNothingIsRemoved) {
    std::unique_ptr<core::TemporaryFolderClaim> first;
    std::unique_ptr<core::TemporaryFolderClaim> second;
    std::unique_ptr<core::TemporaryFolderClaim> third;
    EXPECT_TRUE(claimAnew(first).isEmpty());
    // The first instance's files, and what a killed one left.
    put(at("left-working.xls"), "the running instance's workbook");
    put(at("left-killed.part"), "a killed run's");

    EXPECT_TRUE(claimAnew(second).isEmpty());
    EXPECT_TRUE(second->holds()) << "a second instance holds the folder as well";
    EXPECT_EQ(bytesOf(at("left-working.xls")), QByteArray("the running instance's workbook"));

    // The first ends; the second still runs.
    first.reset();
    // The first instance made the lock file, yet its end must not free the folder while the second
    // still holds it.
    EXPECT_TRUE(claimAnew(third).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(at("left-working.xls")));
    EXPECT_TRUE(QFileInfo::exists(at("left-killed.part")));

    // Once none runs, the next start clears the folder.
    second.reset();
    third.reset();
    EXPECT_EQ(claimAnew(first), (QStringList{QStringLiteral("left-killed.part"),
                                             QStringLiteral("left-working.xls")}));
    EXPECT_EQ(entries(), QStringList{core::TemporaryFolderClaim::lockFileName()});
}

// Puts a link, a pipe and a folder in turn where the lock file belongs. Each must make the claim
// fail without removing anything, and the link's target must stay as it was.
TEST_F(TemporaryFolderClaimTest, ALockFileThatIsNotAPlainFileOfItsOwnRemovesNothing) {
    const QString victim = elsewhere.filePath("victim");
    put(victim, "keep me");
    const QString lock = at(core::TemporaryFolderClaim::lockFileName());
    const auto plantLink = [&] {
        return ::symlink(native(victim).constData(), native(lock).constData()) == 0;
    };
    const auto plantFifo = [&] { return ::mkfifo(native(lock).constData(), 0600) == 0; };
    const auto plantFolder = [&] { return QDir().mkdir(lock); };
    // Each lambda has a type of its own; wrapping them in std::function gives the list a single
    // element type.
    for (const auto& plant : {std::function<bool()>(plantLink), std::function<bool()>(plantFifo),
                              std::function<bool()>(plantFolder)}) {
        put(at("left.xls"), "the list");
        ASSERT_TRUE(plant());
        core::TemporaryFolderClaim claim;
        EXPECT_TRUE(claim.claim(folder.path(), isLeftover).isEmpty());
        EXPECT_FALSE(claim.holds());
        EXPECT_TRUE(QFileInfo::exists(at("left.xls")));
        EXPECT_EQ(bytesOf(victim), QByteArray("keep me"));
        // The name must be free again, as symlink, mkfifo and mkdir all fail on an existing one.
        // isDir follows links, but the victim is a plain file, so the link goes to unlink, which
        // removes the link and not its target.
        if (QFileInfo(lock).isDir())
            QDir().rmdir(lock);
        else
            ::unlink(native(lock).constData());
    }
}

TEST_F(TemporaryFolderClaimTest, AMissingFolderHoldsNothingAndMakesNothing) {
    core::TemporaryFolderClaim claim;
    EXPECT_TRUE(claim.claim(folder.filePath("gone"), isLeftover).isEmpty());
    EXPECT_FALSE(claim.holds());
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("gone")));
}

} // namespace
