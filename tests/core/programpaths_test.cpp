/*
 * Checks which folders are reported for temporary files and for the running program. The first
 * test sets environment variables one after another without clearing them, so each new one has to
 * win over what was set before it. The second compares the program folder with Qt's own
 * application path and with the services record.
 */
#include "core/ProgramPaths.h"
#include "core/Services.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Restores the variables a test changes.
class Environment {
public:
    ~Environment() {
        for (const auto& name : {"temp", "TEMP", "Temp", "TMPDIR"})
            ::unsetenv(name);
    }
};

TEST(ProgramPaths, TemporaryFolderPrefersTempInAnyCaseThenTmpdirThenTmp) {
    Environment restore;
    for (const auto& name : {"temp", "TEMP", "Temp", "TMPDIR"})
        ::unsetenv(name);
    EXPECT_EQ(core::temporaryFolder(), "/tmp");
    ::setenv("TMPDIR", "/var/tmp/", 1);
    // The slash at the end of /var/tmp/ is dropped from the answer.
    EXPECT_EQ(core::temporaryFolder(), "/var/tmp");
    ::setenv("Temp", "/srv/scratch", 1);
    EXPECT_EQ(core::temporaryFolder(), "/srv/scratch");
}

TEST(ProgramPaths, ProgramFolderIsTheExecutablesWithoutTrailingSeparatorAndTheServicesCarryIt) {
    const QString folder = core::programFolder();
    EXPECT_FALSE(folder.endsWith('/'));
    // Both sides are made canonical, so a symbolic link along either path makes no difference.
    EXPECT_EQ(QFileInfo(folder).canonicalFilePath(),
              QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath());
    EXPECT_EQ(core::system().programFolder, folder);
}

} // namespace
