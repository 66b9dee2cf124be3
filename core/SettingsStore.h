#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The per-user settings store: organisation "Tarrowin", section "Brindlemark", text values.
// Every write replaces the whole file at once (never a mix of old and new) and the file is
// readable by its owner only. Write failures throw std::runtime_error with a description.
namespace settings {

QString GetSetting(const QString& key, const QString& defaultValue = QString());
void SaveSetting(const QString& key, const QString& value);
// Several keys in one all-or-nothing write, in the given order.
void SaveSettings(const QList<QPair<QString, QString>>& entries);
// The same through a store object of the call's own, so it may run on any thread while the
// main thread reads the store. Callers keep such writes in order among themselves.
void SaveSettingsSeparately(const QList<QPair<QString, QString>>& entries);

// The file behind the store.
QString storeFilePath();
// Points the store at another folder (tests, benchmarks). An empty folder restores the default.
void setStoreFolder(const QString& folder);
// The folder set by setStoreFolder, empty when the default is in use.
QString storeFolder();

} // namespace settings
