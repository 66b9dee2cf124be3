#pragma once

#include <QString>
#include <QStringList>

namespace tests {

// The files a fuzz target starts from (fuzz/seeds/<target>) and every input that once broke
// its reader (kept under tests/data/fuzz/<target>), for the suite to replay them.
QStringList fuzzInputs(const QString& target);

} // namespace tests
