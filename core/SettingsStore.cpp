#include "core/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace settings {
namespace {

const QString kOrganisation = QStringLiteral("Tarrowin");
const QString kSection = QStringLiteral("Brindlemark");

// A new store file is created owner-only before anything is written into it; later
// atomic replacements keep those permissions, and the mode is enforced again after each.
void ensureOwnerOnlyFile(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray native = QFile::encodeName(path);
    const int fd =
        ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

void commit(QSettings& s, const QString& path) {
    s.sync();
    if (s.status() == QSettings::AccessError)
        throw std::runtime_error(
            QStringLiteral("Cannot write the settings file \"%1\".").arg(path).toStdString());
    ::chmod(QFile::encodeName(path).constData(), 0600);
}

void write(QSettings& s, const QList<QPair<QString, QString>>& entries) {
    s.beginGroup(kSection);
    for (const auto& [key, value] : entries)
        s.setValue(key, value);
    s.endGroup();
}

} // namespace

Store::Store(const QString& folder) {
    const QString base =
        folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                         : folder;
    m_filePath = base + '/' + kOrganisation + '/' + kSection + QStringLiteral(".ini");
}

Store::~Store() = default;

QSettings& Store::reader() {
    // A failed write sticks to the object and would fail every later write with it; a new
    // one takes over the values that did not reach the file and writes them next time.
    if (!m_settings || m_settings->status() == QSettings::AccessError)
        m_settings = std::make_unique<QSettings>(m_filePath, QSettings::IniFormat);
    return *m_settings;
}

QString Store::GetSetting(const QString& key, const QString& defaultValue) {
    QSettings& s = reader();
    s.beginGroup(kSection);
    const QVariant value = s.value(key);
    s.endGroup();
    if (!value.isValid())
        return defaultValue;
    if (value.metaType().id() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

void Store::SaveSetting(const QString& key, const QString& value) {
    SaveSettings({{key, value}});
}

void Store::SaveSettings(const QList<QPair<QString, QString>>& entries) {
    ensureOwnerOnlyFile(m_filePath);
    QSettings& s = reader();
    write(s, entries);
    commit(s, m_filePath);
}

void Store::SaveSettingsSeparately(const QList<QPair<QString, QString>>& entries) const {
    ensureOwnerOnlyFile(m_filePath);
    QSettings s(m_filePath, QSettings::IniFormat);
    write(s, entries);
    commit(s, m_filePath);
}

} // namespace settings
