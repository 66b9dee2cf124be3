/*
 * Lists the files lying directly in the target's two folders, seeds first; subfolders are not
 * searched and an absent folder adds nothing.
 */
#include "tests/support/FuzzInputs.h"

#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QDirIterator>

namespace tests {

QStringList fuzzInputs(const QString& target) {
    QStringList files;
    for (const QString& folder : {QString("fuzz/seeds/"), QString("tests/data/fuzz/")}) {
        QDirIterator it(sourcePath(folder + target), QDir::Files);
        while (it.hasNext())
            files << it.next();
    }
    return files;
}

} // namespace tests
