/*
 * Checks existence, quiet removal and recognition of a build tree on real files below a program
 * folder that is new for each test. Files are made with tests::writeFile, handed to the core
 * functions, and then looked at through Qt, so that a removal is not judged by core::exists. In
 * the last test the answer must turn from false to true once CMakeCache.txt is written, so its
 * steps cannot be reordered.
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
    tests::FreshEnvironment env;
    const QString file = env.programFolder() + "/here.txt";
    tests::writeFile(file, "x");
    EXPECT_TRUE(core::exists(file));
    EXPECT_FALSE(core::exists(env.programFolder() + "/missing.txt"));
    EXPECT_FALSE(core::exists(env.programFolder() + "/no/such/folder/file.txt"));
    EXPECT_FALSE(core::exists(QString()));
}

TEST(FileChecks, RemoveQuietlyRemovesAFileAndIgnoresAMissingOne) {
    tests::FreshEnvironment env;
    const QString file = env.programFolder() + "/gone.txt";
    tests::writeFile(file, "x");
    core::removeQuietly(file);
    EXPECT_FALSE(QFile::exists(file));
    // Repeated on purpose: a file that is already gone must cause no exception, nor must a path
    // whose folders do not exist.
    core::removeQuietly(file);
    core::removeQuietly(env.programFolder() + "/no/such/folder/file.txt");
    // Only the file named goes: a folder is not a file, and a link goes without its target.
    const QString folder = env.programFolder() + "/empty folder";
    ASSERT_TRUE(QDir().mkpath(folder));
    core::removeQuietly(folder);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    const QString target = env.programFolder() + "/target.txt";
    const QString link = env.programFolder() + "/link.txt";
    tests::writeFile(target, "kept");
    ASSERT_TRUE(QFile::link(target, link));
    core::removeQuietly(link);
    // Asks about the link itself, where an existence check would follow it to the target.
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFile::exists(target));
}

TEST(FileChecks, InDevelopmentEnvironmentRecognisesTheBuildTree) {
    tests::FreshEnvironment env;
    EXPECT_FALSE(core::inDevelopmentEnvironment(env.programFolder()));
    const QString app = env.programFolder() + "/app";
    ASSERT_TRUE(QDir().mkpath(app));
    EXPECT_FALSE(core::inDevelopmentEnvironment(app));
    tests::writeFile(env.programFolder() + "/CMakeCache.txt", "# cache\n");
    EXPECT_TRUE(core::inDevelopmentEnvironment(app));
    EXPECT_TRUE(core::inDevelopmentEnvironment(env.programFolder()));
    // Neither a folder that was never made nor a null path gives false here, so false is no
    // default for an unusable path.
    EXPECT_TRUE(core::inDevelopmentEnvironment(env.programFolder() + "/vanished"));
    EXPECT_TRUE(core::inDevelopmentEnvironment(QString()));
}
