/*
 * Keeps the column mapping chosen for a header in the settings store, so that the same header
 * finds it again. rememberColumns writes one number per header field; rememberedColumns reads them
 * back and gives an empty mapping, meaning the rules decide, when the text does not fit.
 */
#include "phonelist/addressbook/RememberedColumns.h"

#include "core/SettingsStore.h"

#include <QCryptographicHash>

#include <algorithm>

namespace phonelist {
namespace {

// Trimming and case folding let " Name" and "name" share a setting; the hash keeps its name short
// however long the header is.
QString keyOf(const QStringList& header) {
    QStringList names;
    for (const QString& name : header)
        names.append(name.trimmed().toCaseFolded());
    const QByteArray digest =
        QCryptographicHash::hash(names.join(u'\n').toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("Import Columns ") + QString::fromLatin1(digest.toHex().left(32));
}

} // namespace

ColumnMapping rememberedColumns(core::Store& store, const QStringList& header) {
    const QString text = store.getSetting(keyOf(header));
    if (text.isEmpty())
        return {};
    ColumnMapping mapping;
    for (const QString& item : text.split(u',')) {
        bool ok = false;
        const int feed = item.toInt(&ok);
        // Also turns down kFeedsByLabel, which is a role and not a choice.
        if (!ok || feed < kFeedsByHeader || feed >= kColumnCount)
            return {};
        mapping.append(feed);
    }
    return mapping.size() == header.size() ? mapping : ColumnMapping();
}

void rememberColumns(core::Store& store, const QStringList& header, const ColumnMapping& mapping) {
    const bool byRules = std::all_of(mapping.begin(), mapping.end(),
                                     [](int feed) { return feed == kFeedsByHeader; });
    QStringList items;
    // A mapping of {1} for three fields is stored as "1,-2,-2".
    if (!byRules)
        for (qsizetype i = 0; i < header.size(); ++i)
            items.append(QString::number(mapping.value(i, kFeedsByHeader)));
    const QString key = keyOf(header);
    const QString text = items.join(u',');
    if (store.getSetting(key) != text)
        store.saveSetting(key, text);
}

} // namespace phonelist
