#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <memory>

class QSettings;

namespace settings {

// One per-user settings store: the file "Tarrowin/Brindlemark.ini" in a folder, section
// "Brindlemark", text values. Every write replaces the whole file at once (never a mix of old
// and new) and the file is readable by its owner only. Write failures throw
// std::runtime_error with a description. main() opens the user's store and hands it on in
// its services; tests open one in a folder of their own.
class Store {
public:
    // The store in `folder`; without one, in the user's configuration folder.
    explicit Store(const QString& folder = QString());
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    QString GetSetting(const QString& key, const QString& defaultValue = QString());
    void SaveSetting(const QString& key, const QString& value);
    // Several keys in one all-or-nothing write, in the given order.
    void SaveSettings(const QList<QPair<QString, QString>>& entries);
    // The same through a store object of the call's own, so it may run on any thread while the
    // main thread reads the store. Callers keep such writes in order among themselves.
    void SaveSettingsSeparately(const QList<QPair<QString, QString>>& entries) const;

    // The file behind the store.
    QString filePath() const { return m_filePath; }

private:
    QSettings& reader();

    QString m_filePath;
    std::unique_ptr<QSettings> m_settings;
};

} // namespace settings
