#pragma once

#include "phonelist/model/ContactRow.h"
#include "report/paper/PaperSettings.h"

#include <QSizeF>
#include <QString>

#include <array>

// The widths of the sheet's columns A to I for a way of putting the list on paper.
namespace report {

constexpr int kSheetColumns = 9;
using ColumnWidthSet = std::array<double, kSheetColumns>; // characters of the standard font

// The sheet's own widths, A to I.
const ColumnWidthSet& laidOutWidths();

// The printable part of the paper in points: the paper less the sheet's margins (0.7 in left
// and right, 0.5 in top and bottom).
QSizeF printableSize(const PaperSettings& choice);

// The widths the list's rows are laid out in. "As laid out" on one page is the sheet's own.
// "Fitted to the list" makes each column as wide as its longest line, so that no number,
// e-mail address or word breaks; "Pages" widens Last and First Name to their longest line,
// since a name broken mid-word cannot be found on paper. When that passes the page's width,
// Address and then Spouse/Kids give way down to their longest word, never below their
// laid-out width. No column passes the 255 characters a sheet allows.
ColumnWidthSet columnWidthsFor(const phonelist::ContactRows& rows, const PaperSettings& choice);

// Whether the sheet's title (20 pt) shows whole in its place: on the sheet, in the room left
// of the "Last Updated" label (columns B to G, as laid out); in the directory, across the page.
bool titleFits(const QString& title, const PaperSettings& choice);

} // namespace report
