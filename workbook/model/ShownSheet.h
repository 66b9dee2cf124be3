#pragma once

#include <QDateTime>
#include <QString>

#include <map>
#include <vector>

// A sheet of another program's workbook as its cells show: each cell's value as text, the
// way a spreadsheet shows it in its General format. Only cells that show something are held,
// so a sheet of a million empty rows costs nothing.
namespace workbook {

struct ShownSheet {
    QString name;
    std::map<int, std::map<int, QString>> cells; // row -> column -> shown text, from 0
    // The last row with a cell of its own in it (shown or blank), or -1: the extent of a
    // list whose last rows are empty but formatted.
    int lastRowWithCells = -1;
};

// The most rows and columns the readers take in; cells beyond are refused.
constexpr int kMaxShownRows = 1048576;
constexpr int kMaxShownColumns = 16384;
// The most cells that show something a workbook may hold before it is refused as too large.
constexpr qsizetype kMaxShownCells = 4000000;

// A number as the General format shows it: 1234, 7700900456, 3.5, 0.25, 1E+20.
QString generalNumber(double value);
// A date as dd/mm/yyyy, with hh:mm:ss after it when it has a time of day.
QString shownDate(const QDateTime& when);
// Whether a number format shows its number as a date or time: a built-in one by its number
// (14 to 22, 45 to 47), a custom one by its code (day, month, year, hour or second letters
// outside quoted texts and brackets).
bool isBuiltInDateFormat(int id);
bool isDateFormatCode(QString code);
// The date of a serial number in the 1900 (or 1904) date system; invalid when out of range.
QDateTime dateOfSerial(double serial, bool from1904);

} // namespace workbook
