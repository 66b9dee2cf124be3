/*
 * Runs the file writing helpers on real files in throwaway folders: replacing, copying, exclusive
 * creation and moving without replacing. Most tests plant a file with put, call a helper, then
 * read back the bytes with contents, the mode with modeOf or the folder listing with entries,
 * where a leftover temporary file would show as an extra name. The parameterised test at the end
 * runs two writers through a table of earlier files and umasks.
 */
#include "core/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A failed open is recorded but does not stop the test; readAll then gives an empty array.
QByteArray contents(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// ASSERT_TRUE leaves only this helper, so the calling test goes on after a failed open. Opening
// for writing empties a file already there, and the data is flushed when the QFile is destroyed on
// return.
void put(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// lstat looks at a link itself and not at its target. The mask drops the file type and keeps the
// permission, set-ID and sticky bits.
mode_t modeOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
    return st.st_mode & 07777;
}

// Hidden and System bring in dot files, broken links and special files, which a plain listing
// would pass over.
QStringList entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                               QDir::NoDotAndDotDot);
}

TEST(SafeFile, WriteReplacingKeepsOldPermissionsAndLeavesNoTemporaryFile) {
    QTemporaryDir dir;
    const QString target = dir.filePath("book.xls");
    put(target, "old");
    ::chmod(QFile::encodeName(target).constData(), 0640);

    core::writeReplacing(target, "new contents");

    EXPECT_EQ(contents(target), "new contents");
    // 0640 is neither the 0644 of a new file nor an owner-only 0600, so it shows that the mode was
    // taken from the replaced file.
    EXPECT_EQ(modeOf(target), 0640u);
    EXPECT_EQ(entries(dir.path()), QStringList{"book.xls"});
}

TEST(SafeFile, NewFileGetsTheRequestedModeUnderTheUmask) {
    QTemporaryDir dir;
    const QString target = dir.filePath("private");
    core::writeReplacing(target, "x", 0600);
    EXPECT_EQ(modeOf(target), 0600u);
}

TEST(SafeFile, FailedWriteLeavesTheOldFileWhole) {
    QTemporaryDir dir;
    const QString target = dir.filePath("book.xls");
    put(target, "the old workbook");

    // A file size limit stands in for a full disk: the write fails part way.
    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // Only the soft limit is lowered; the hard limit stays, so the process may raise the soft one
    // again afterwards.
    struct rlimit small = old;
    small.rlim_cur = 4;
    // Going over the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write fails with an error that the helper can report.
    auto* previous = ::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &small);
    // 1000 bytes against a limit of 4. The limit holds for the whole process, so it is lifted
    // again before the checks below.
    EXPECT_THROW(core::writeReplacing(target, QByteArray(1000, 'n')), std::runtime_error);
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, previous);

    EXPECT_EQ(contents(target), "the old workbook");
    EXPECT_EQ(entries(dir.path()), QStringList{"book.xls"});
}

TEST(SafeFile, WritingPieceByPieceTakesTheNameOnlyWhenTheWriterFinishes) {
    QTemporaryDir dir;
    const QString target = dir.filePath("picture.bmp");
    put(target, "the old picture");

    EXPECT_THROW(core::writeReplacing(target,
                                      [](QIODevice& file) {
                                          // Output has begun by the time the writer throws, so
                                          // there is unfinished work to discard. The writer's own
                                          // exception has to reach the caller.
                                          file.write(QByteArray(100000, 'p'));
                                          throw std::runtime_error("stopped part way");
                                      }),
                 std::runtime_error);
    EXPECT_EQ(contents(target), "the old picture");
    EXPECT_EQ(entries(dir.path()), QStringList{"picture.bmp"});

    // Three pieces of 70000 bytes, filled with a, b and c, make 210000 bytes; a lost, shortened or
    // reordered piece would show in the comparison.
    core::writeReplacing(target, [](QIODevice& file) {
        for (int piece = 0; piece < 3; ++piece)
            file.write(QByteArray(70000, char('a' + piece)));
    });
    EXPECT_EQ(contents(target),
              QByteArray(70000, 'a') + QByteArray(70000, 'b') + QByteArray(70000, 'c'));
    EXPECT_EQ(entries(dir.path()), QStringList{"picture.bmp"});
}

TEST(SafeFile, WriteIntoAMissingFolderNamesThePath) {
    QTemporaryDir dir;
    const QString target = dir.filePath("missing/book.xls");
    try {
        core::writeReplacing(target, "x");
        FAIL() << "no failure";
    } catch (const std::runtime_error& e) {
        // The folder's path may stand anywhere in the message, also as the front part of the full
        // target path.
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(dir.filePath("missing")), -1) << e.what();
    }
}

TEST(SafeFile, CreateExclusiveMakesDistinctPrivateFiles) {
    QTemporaryDir dir;
    const QString a = core::createExclusive(dir.path(), "tmp", ".bin");
    // Same folder, prefix and suffix as before: the first file still exists, so the second call
    // has to settle on another name.
    const QString b = core::createExclusive(dir.path(), "tmp", ".bin");
    EXPECT_NE(a, b);
    EXPECT_EQ(modeOf(a), 0600u);
    EXPECT_TRUE(QFileInfo(a).fileName().startsWith("tmp"));
    EXPECT_TRUE(a.endsWith(".bin"));
}

TEST(SafeFile, MoveNoReplaceNeverReplacesAFileOrFollowsALink) {
    QTemporaryDir dir;
    const QString source = dir.filePath("source");
    const QString victim = dir.filePath("victim");
    const QString planted = dir.filePath("planted");
    put(source, "new");
    put(victim, "precious");
    put(planted, "mine");
    ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(),
                        QFile::encodeName(dir.filePath("link")).constData()),
              0);

    // Both destinations are taken, one by a file and one by a link. The answer is false and not an
    // exception, and the source must survive both refusals for the move to a free name below.
    EXPECT_FALSE(core::moveNoReplace(source, planted));
    EXPECT_FALSE(core::moveNoReplace(source, dir.filePath("link")));
    EXPECT_EQ(contents(planted), "mine");
    EXPECT_EQ(contents(victim), "precious");

    EXPECT_TRUE(core::moveNoReplace(source, dir.filePath("free")));
    EXPECT_EQ(contents(dir.filePath("free")), "new");
    EXPECT_FALSE(QFile::exists(source));
}

TEST(SafeFile, CopyReplacingCopiesByteForByte) {
    QTemporaryDir dir;
    QByteArray data;
    // Since 7 is odd, i * 7 cut to a byte passes through all 256 values, NUL and line ends
    // included: i = 36 gives 252, i = 37 gives 259 - 256 = 3.
    for (int i = 0; i < 200000; ++i)
        data.append(char(i * 7));
    put(dir.filePath("a"), data);
    core::copyReplacing(dir.filePath("a"), dir.filePath("b"));
    EXPECT_EQ(contents(dir.filePath("b")), data);
    EXPECT_THROW(core::copyReplacing(dir.filePath("none"), dir.filePath("c")), std::runtime_error);
    // A copy that fails for want of a source must not leave an empty destination behind.
    EXPECT_FALSE(QFile::exists(dir.filePath("c")));
}

// What the file written at the path holds in its mode bits, for each kind of thing already
// there, under each umask: only read and write bits, never set-user-ID, set-group-ID, sticky
// or execute, whatever the replaced file or a link's target carried.
enum class Before { Nothing, RegularFile, LinkToAFile };

// One row of the table: what stands at the path, the umask in force and the permission bits
// expected after the write. For Nothing, beforeMode is not used.
struct ModeCase {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits and
    // underscores.
    const char* name;
    Before before;
    mode_t beforeMode; // of the file there, or of the link's target
    mode_t umask;
    mode_t expected;
};

// GoogleTest finds this by argument-dependent lookup; without it a case would be printed as raw
// bytes.
void PrintTo(const ModeCase& c, std::ostream* out) {
    *out << c.name;
}

// Puts the case's umask in force around the test body. The umask belongs to the whole process, so
// TearDown, which also runs after a failed assertion, has to put the old one back for the tests
// that follow.
class SafeFileModes : public ::testing::TestWithParam<ModeCase> {
protected:
    void SetUp() override { m_savedUmask = ::umask(GetParam().umask); }
    void TearDown() override { ::umask(m_savedUmask); }

private:
    mode_t m_savedUmask = 0;
};

TEST_P(SafeFileModes, AWrittenFileCarriesOnlyReadAndWriteBits) {
    const ModeCase& c = GetParam();
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    const QString target = dir.filePath("list.xls");
    const QString linkTarget = elsewhere.filePath("program");
    switch (c.before) {
    case Before::Nothing:
        break;
    case Before::RegularFile:
        put(target, "old");
        // chmod is not subject to the umask, unlike the creation in put, so the planted mode does
        // not depend on the case's umask.
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), c.beforeMode), 0);
        break;
    case Before::LinkToAFile:
        put(linkTarget, "a program of the system's");
        ASSERT_EQ(::chmod(QFile::encodeName(linkTarget).constData(), c.beforeMode), 0);
        ASSERT_EQ(::symlink(QFile::encodeName(linkTarget).constData(),
                            QFile::encodeName(target).constData()),
                  0);
        break;
    }
    put(dir.filePath("source"), "new");

    // Each writer a user's file goes through, with the mode it is given by default.
    const std::pair<const char*, std::function<void()>> writers[] = {
        {"writeReplacing", [&] { core::writeReplacing(target, "new"); }},
        {"copyReplacing", [&] { core::copyReplacing(dir.filePath("source"), target); }},
    };
    // The second writer meets what the first left. For Nothing and LinkToAFile that is a regular
    // file with the expected mode, so expected must also be the result of replacing such a file:
    // 0640 gives 0640 again.
    for (const auto& [writer, write] : writers) {
        SCOPED_TRACE(writer);
        // The first writer has already stripped the special and execute bits, so the planted mode
        // is set again for the second.
        if (c.before == Before::RegularFile) {
            ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), c.beforeMode), 0);
        }
        write();
        struct stat st {};
        // With stat instead of lstat, a link left in place would pass as the regular file it
        // points to.
        ASSERT_EQ(::lstat(QFile::encodeName(target).constData(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode)) << "a link is replaced by a file of its own";
        EXPECT_EQ(st.st_mode & 07777, c.expected) << std::oct << (st.st_mode & 07777);
        EXPECT_EQ(contents(target), "new");
        if (c.before == Before::LinkToAFile) {
            EXPECT_EQ(contents(linkTarget), "a program of the system's");
            EXPECT_EQ(modeOf(linkTarget), c.beforeMode) << "the link's target is never changed";
        }
    }
}

// New files and replaced links get 0644 less the umask: 027 gives 0640, 077 gives 0600. Replaced
// regular files keep their own mode cut down to 0666, whatever the umask: 02775 gives 0664, 01777
// gives 0666, and 0640 stays 0640 even under 077.
INSTANTIATE_TEST_SUITE_P(
    Cases, SafeFileModes,
    ::testing::Values(ModeCase{"NewFileUmask022", Before::Nothing, 0, 022, 0644},
                      ModeCase{"NewFileUmask002", Before::Nothing, 0, 002, 0644},
                      ModeCase{"NewFileUmask077", Before::Nothing, 0, 077, 0600},
                      ModeCase{"NewFileUmask0", Before::Nothing, 0, 0, 0644},
                      ModeCase{"ReplacedSetUidProgram", Before::RegularFile, 04755, 022, 0644},
                      ModeCase{"ReplacedSetGidGroupFile", Before::RegularFile, 02775, 022, 0664},
                      ModeCase{"ReplacedStickyExecutable", Before::RegularFile, 01777, 022, 0666},
                      ModeCase{"ReplacedOwnerOnlyFile", Before::RegularFile, 0600, 022, 0600},
                      ModeCase{"ReplacedGroupReadable", Before::RegularFile, 0640, 077, 0640},
                      ModeCase{"LinkToASetUidProgram", Before::LinkToAFile, 04755, 022, 0644},
                      ModeCase{"LinkToASetGidProgramUmask027", Before::LinkToAFile, 02755, 027,
                               0640},
                      ModeCase{"LinkToAWorldWritableFile", Before::LinkToAFile, 0666, 022, 0644}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
