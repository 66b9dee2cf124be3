#pragma once

#include <QByteArray>
#include <QString>

namespace tests {

// The whole file, or nothing when it cannot be read.
QByteArray readFile(const QString& path);
// Writes a file whole, making its folder first; a file that cannot be written fails the test.
void writeFile(const QString& path, const QByteArray& data);

} // namespace tests
