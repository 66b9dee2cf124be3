#include "core/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace settings {
namespace {

const QString kOrganisation = QStringLiteral("Tarrowin");
const QString kSection = QStringLiteral("Brindlemark");

QString& overrideFolder() {
    static QString folder;
    return folder;
}

std::unique_ptr<QSettings>& cached() {
    static std::unique_ptr<QSettings> store;
    return store;
}

QSettings& store() {
    auto& s = cached();
    // A failed write sticks to the object and would fail every later write with it; a new
    // one takes over the values that did not reach the file and writes them next time.
    if (!s || s->status() == QSettings::AccessError) {
        s = std::make_unique<QSettings>(storeFilePath(), QSettings::IniFormat);
    }
    return *s;
}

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

void commit(QSettings& s) {
    s.sync();
    if (s.status() == QSettings::AccessError)
        throw std::runtime_error(QStringLiteral("Cannot write the settings file \"%1\".")
                                     .arg(storeFilePath())
                                     .toStdString());
    ::chmod(QFile::encodeName(storeFilePath()).constData(), 0600);
}

} // namespace

QString storeFilePath() {
    QString folder = overrideFolder();
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return folder + '/' + kOrganisation + '/' + kSection + QStringLiteral(".ini");
}

void setStoreFolder(const QString& folder) {
    overrideFolder() = folder;
    cached().reset();
}

QString storeFolder() {
    return overrideFolder();
}

QString GetSetting(const QString& key, const QString& defaultValue) {
    QSettings& s = store();
    s.beginGroup(kSection);
    const QVariant value = s.value(key);
    s.endGroup();
    if (!value.isValid())
        return defaultValue;
    if (value.metaType().id() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

void SaveSetting(const QString& key, const QString& value) {
    SaveSettings({{key, value}});
}

void SaveSettings(const QList<QPair<QString, QString>>& entries) {
    ensureOwnerOnlyFile(storeFilePath());
    QSettings& s = store();
    s.beginGroup(kSection);
    for (const auto& [key, value] : entries)
        s.setValue(key, value);
    s.endGroup();
    commit(s);
}

void SaveSettingsSeparately(const QList<QPair<QString, QString>>& entries) {
    ensureOwnerOnlyFile(storeFilePath());
    QSettings s(storeFilePath(), QSettings::IniFormat);
    s.beginGroup(kSection);
    for (const auto& [key, value] : entries)
        s.setValue(key, value);
    s.endGroup();
    commit(s);
}

} // namespace settings
