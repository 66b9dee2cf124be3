/*
 * Recognises a run's temporary files purely by the shape of their names, without touching the
 * files.
 */
#include "report/sheet/TemporaryFiles.h"

#include "core/SafeFile.h"

namespace report {
namespace {

bool isWorkingWorkbookName(const QString& name) {
    constexpr int kDigits = 8;
    // The length is checked first, so the digit loop cannot read past the end. With 6 + 8 + 4
    // characters, tavrel12345678.xls passes, while a 0 among the digits fails.
    if (name.size() != kWorkbookPrefix.size() + kDigits + kWorkbookSuffix.size() ||
        !name.startsWith(kWorkbookPrefix) || !name.endsWith(kWorkbookSuffix))
        return false;
    for (int i = 0; i < kDigits; ++i) {
        const QChar digit = name[kWorkbookPrefix.size() + i];
        if (digit < '1' || digit > '9')
            return false;
    }
    return true;
}

// The names written through a temporary file of their own.
bool isWrittenInPieces(const QString& name) {
    return core::isDrawnName(name, kPrivateWorkbookPrefix, kPrivateWorkbookSuffix) ||
           core::isDrawnName(name, kPicturePrefix, kPictureSuffix);
}

} // namespace

bool isTemporaryFileName(const QString& name) {
    // The last test catches part files by checking the name they stand for.
    return isWorkingWorkbookName(name) || isWrittenInPieces(name) ||
           isWrittenInPieces(core::partFileTarget(name));
}

} // namespace report
