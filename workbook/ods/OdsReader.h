#pragma once

#include "workbook/model/ShownSheet.h"

#include <QByteArray>

#include <vector>

// The sheets of an OpenDocument spreadsheet (.ods) as their cells show.
namespace workbook::ods {

constexpr qint64 kMaxPartBytes = qint64(256) * 1024 * 1024;

// True when the data is a zip package whose type is an OpenDocument spreadsheet.
bool isOdsPackage(const QByteArray& data);

// Every table in order: texts with their blanks, tabs and line breaks, numbers as the General
// format shows them, dates as dd/mm/yyyy (with the time when there is one), formulas by their
// cached value. Repeated rows and columns take no memory while empty. Throws
// std::runtime_error with one message for the user when the file is not such a spreadsheet or
// is damaged.
std::vector<ShownSheet> readShownSheets(const QByteArray& data);

} // namespace workbook::ods
