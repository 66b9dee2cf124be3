/*
 * Runs the file predicates and the quiet removal against real files in the program folder of a
 * FreshEnvironment that each test makes for itself. The outcome of a removal is read through QFile
 * and QFileInfo, not through files::exists, so the removal is judged independently of the
 * predicate. The build-tree test depends on its order, since it asks about the same folder before
 * and after a CMakeCache.txt appears.
 */
#include "core/FileChecks.h"

#include "tests/support/FileContents.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {} // namespace

TEST(FileChecks, ExistsForAnExistingFileOnly) {
    testsupport::FreshEnvironment env;
    const QString file = env.programFolder() + "/here.txt";
    testsupport::writeFile(file, "x");
    EXPECT_TRUE(files::exists(file));
    EXPECT_FALSE(files::exists(env.programFolder() + "/missing.txt"));
    EXPECT_FALSE(files::exists(env.programFolder() + "/no/such/folder/file.txt"));
    EXPECT_FALSE(files::exists(QString()));
}

TEST(FileChecks, RemoveQuietlyRemovesAFileAndIgnoresAMissingOne) {
    testsupport::FreshEnvironment env;
    const QString file = env.programFolder() + "/gone.txt";
    testsupport::writeFile(file, "x");
    files::removeQuietly(file);
    EXPECT_FALSE(QFile::exists(file));
    // The file is already gone by now, so this call and the next one pass as long as neither
    // throws.
    files::removeQuietly(file);
    files::removeQuietly(env.programFolder() + "/no/such/folder/file.txt");
    // Only the file named goes: a folder is not a file, and a link goes without its target.
    const QString folder = env.programFolder() + "/empty folder";
    ASSERT_TRUE(QDir().mkpath(folder));
    files::removeQuietly(folder);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    const QString target = env.programFolder() + "/target.txt";
    const QString link = env.programFolder() + "/link.txt";
    testsupport::writeFile(target, "kept");
    ASSERT_TRUE(QFile::link(target, link));
    files::removeQuietly(link);
    // isSymLink looks at the link itself; QFile::exists would follow it and could not tell a
    // removed link from a dangling one.
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFile::exists(target));
}

TEST(FileChecks, InDevelopmentEnvironmentRecognisesTheBuildTree) {
    testsupport::FreshEnvironment env;
    EXPECT_FALSE(files::inDevelopmentEnvironment(env.programFolder()));
    const QString app = env.programFolder() + "/app";
    ASSERT_TRUE(QDir().mkpath(app));
    EXPECT_FALSE(files::inDevelopmentEnvironment(app));
    testsupport::writeFile(env.programFolder() + "/CMakeCache.txt", "# cache\n");
    // The cache file lies one level above app, and app itself is unchanged since the answer was
    // false.
    EXPECT_TRUE(files::inDevelopmentEnvironment(app));
    EXPECT_TRUE(files::inDevelopmentEnvironment(env.programFolder()));
    EXPECT_TRUE(files::inDevelopmentEnvironment(env.programFolder() + "/vanished"));
    EXPECT_TRUE(files::inDevelopmentEnvironment(QString()));
}
