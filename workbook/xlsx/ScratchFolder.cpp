#include "workbook/xlsx/ScratchFolder.h"

#include "core/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace workbook::xlsx {

ScratchFolder::ScratchFolder(const QString& parent) {
    const QString absolute = QFileInfo(parent).absoluteFilePath();
    QByteArray name = QFile::encodeName(absolute + QStringLiteral("/.brindlemark-XXXXXX"));
    if (::mkdtemp(name.data()) == nullptr)
        throw std::runtime_error(
            core::describeFailure(QStringLiteral("Cannot create a file in"), absolute, errno)
                .toStdString());
    m_path = QFile::decodeName(name);
}

ScratchFolder::~ScratchFolder() {
    // Only what the library made is inside: the folder was created empty and private.
    QDir(m_path).removeRecursively();
}

} // namespace workbook::xlsx
