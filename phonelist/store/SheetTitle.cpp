/*
 * Keeps the sheet's title under one settings key: reading falls back to the default and cuts
 * overlong text, while saving refuses such text outright.
 */
#include "phonelist/store/SheetTitle.h"

#include "core/SettingsStore.h"
#include "phonelist/model/RecordSet.h"

#include <stdexcept>

namespace phonelist {
namespace {

const QString kTitleKey = QStringLiteral("Title");

// The first characters of text that fit a cell, never half of a surrogate pair.
QString cellSized(const QString& text) {
    if (text.size() <= RecordSet::kMaxTextLength)
        return text;
    qsizetype kept = RecordSet::kMaxTextLength;
    // The cut would fall between the two halves of a pair, so the whole character goes and the
    // result is one unit shorter than the limit.
    if (text.at(kept - 1).isHighSurrogate())
        --kept;
    return text.left(kept);
}

} // namespace

QString defaultSheetTitle() {
    return QStringLiteral("Our Organization's Telephone List");
}

QString readSheetTitle(core::Store& store) {
    const QString stored = store.getSetting(kTitleKey);
    return stored.isEmpty() ? defaultSheetTitle() : cellSized(stored);
}

void saveSheetTitle(core::Store& store, const QString& title) {
    // The length counts UTF-16 units, so an emoji that needs a surrogate pair uses two.
    if (title.size() > RecordSet::kMaxTextLength)
        throw std::invalid_argument(
            QStringLiteral("A title holds at most %1 characters; this one has %2.")
                .arg(RecordSet::kMaxTextLength)
                .arg(title.size())
                .toStdString());
    store.saveSetting(kTitleKey, title);
}

} // namespace phonelist
