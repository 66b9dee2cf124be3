/*
 * Turns what the store found on reading its file into one text for the user. An unreadable file
 * and damaged lines exclude each other, but a link is asked about separately, so a link to an
 * unreadable file gives two paragraphs.
 */
#include "core/StoreNotice.h"

#include "core/SettingsStore.h"

#include <QStringList>

namespace core {

QString storeNotice(const Store& store) {
    const QString path = store.filePath();
    QStringList parts;
    // This question makes the store read its file if nothing has done so yet.
    if (const QString reason = store.unreadableReason(); !reason.isEmpty()) {
        // Both texts are put in with one arg() call, so a "%2" inside the path is not taken for a
        // place to fill.
        parts << QStringLiteral("The telephone list could not be read from \"%1\": %2.\r\n"
                                "A new list is shown. It is not saved there, so that the file "
                                "stays as it is: your changes are lost when you close the "
                                "program.")
                     .arg(path, reason);
    } else if (const qint64 lines = store.unreadableLines(); lines > 0) {
        // One line gives "1 line" and "has", three give "3 lines" and "have"; the copy is named
        // without its folder.
        parts << QStringLiteral("Part of the telephone list in \"%1\" is damaged: %2 could not "
                                "be read and %3 been left out. Everything else is shown.\r\n"
                                "Before the list is next saved, the damaged file is kept beside "
                                "it as \"%4<date>\".")
                     .arg(path,
                          lines == 1 ? QStringLiteral("1 line")
                                     : QStringLiteral("%1 lines").arg(lines),
                          lines == 1 ? QStringLiteral("has") : QStringLiteral("have"),
                          Store::damagedCopyPrefix(path).section('/', -1));
    }
    if (const QString target = store.linkTarget(); !target.isEmpty()) {
        parts << QStringLiteral("The telephone list cannot be saved in \"%1\", because it is a "
                                "symbolic link (to \"%2\"). Your changes are kept while the "
                                "program runs, but they are not saved; the link and the file it "
                                "points to are left as they are.")
                     .arg(path, target);
    }
    return parts.join(QStringLiteral("\r\n\r\n"));
}

} // namespace core
