#pragma once

#include <QString>

// The names of the files a generation run writes in the temporary folder, in one place, so
// that a later start can tell what a killed run left from everything else there.
namespace report {

// The working workbook: the prefix, eight digits from 1 to 9, then ".xls".
inline const QString kWorkbookPrefix = QStringLiteral("tavrel");
inline const QString kWorkbookSuffix = QStringLiteral(".xls");
// The private name the workbook is saved under before it takes the drawn one.
inline const QString kPrivateWorkbookPrefix = QStringLiteral(".tavrel");
inline const QString kPrivateWorkbookSuffix = QStringLiteral(".part");
// The sheet's picture file.
inline const QString kPicturePrefix = QStringLiteral("temp");
inline const QString kPictureSuffix = QStringLiteral(".bmp");

// True for a name a generation run gives a file in the temporary folder: the working
// workbook, its private name, the picture file, and the temporary file each is written to.
bool isTemporaryFileName(const QString& name);

} // namespace report
