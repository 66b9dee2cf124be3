#pragma once

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

#include <utility>
#include <vector>

namespace tests {

// A fresh folder that the program takes as its temporary folder (the variable "TEMP") for
// the object's lifetime; every spelling of the variable set before is put aside and restored.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    QString path() const { return m_dir.path(); }
    // The names in the folder, sorted, hidden ones included.
    QStringList entries() const;

private:
    QTemporaryDir m_dir;
    std::vector<std::pair<QByteArray, QByteArray>> m_saved;
};

} // namespace tests
