#include "core/ProgramPaths.h"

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
    EXPECT_EQ(paths::temporaryFolder(), "/tmp");
    ::setenv("TMPDIR", "/var/tmp/", 1);
    EXPECT_EQ(paths::temporaryFolder(), "/var/tmp");
    ::setenv("Temp", "/srv/scratch", 1);
    EXPECT_EQ(paths::temporaryFolder(), "/srv/scratch");
}

TEST(ProgramPaths, ProgramFolderHasNoTrailingSeparator) {
    paths::setProgramFolder("/opt/brindlemark/");
    EXPECT_EQ(paths::programFolder(), "/opt/brindlemark");
    paths::setProgramFolder(QString());
    EXPECT_FALSE(paths::programFolder().endsWith('/'));
}

} // namespace
