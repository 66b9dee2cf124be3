#pragma once

#include <QString>

namespace workbook::xlsx {

// A private folder (mode 0700, a fresh random name) made inside a given folder for a library
// that writes only to file names it opens itself. The folder and everything in it go when
// this does, so a failed write leaves nothing behind.
class ScratchFolder {
public:
    // Throws std::runtime_error naming the parent folder when it cannot be made there.
    explicit ScratchFolder(const QString& parent);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const QString& path() const { return m_path; }

private:
    QString m_path;
};

} // namespace workbook::xlsx
