#pragma once

#include "workbook/model/ShownSheet.h"

#include <QByteArray>

#include <vector>

// The sheets of an Office Open XML (.xlsx) workbook as their cells show, read with libzip and
// Qt's XML stream reader.
namespace workbook::xlsx {

// The most bytes a part of the package may unpack to.
constexpr qint64 kMaxPartBytes = qint64(256) * 1024 * 1024;

// True when the data is a zip package holding a workbook part.
bool isXlsxPackage(const QByteArray& data);

// Every sheet in the workbook's order: shared, inline and rich texts exactly, numbers as the
// General format shows them, dates as dd/mm/yyyy (with the time when there is one), formulas
// by their cached value, booleans as TRUE and FALSE. Throws std::runtime_error with one
// message for the user when the file is not such a workbook or is damaged.
std::vector<ShownSheet> readShownSheets(const QByteArray& data);

} // namespace workbook::xlsx
