/*
 * Checks values against the limits of the file format and throws with a message in the user's
 * terms, counting rows from 1 and naming a cell by its letters and number. The checks return
 * nothing and change nothing, so they can run just before a value is narrowed to a record field.
 */
#include "workbook/xls/XlsLimits.h"

#include "workbook/model/SheetModel.h"

#include <stdexcept>

namespace workbook::xls {

namespace {
[[noreturn]] void fail(const QString& text) {
    throw std::runtime_error(text.toStdString());
}

// Letters act as digits 1 to 26 with no zero, hence the c - 1 in both steps. Column 27 starts with
// c = 28, gives B, goes on with c = 1 and ends as AB.
QString columnName(int column) {
    QString name;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(u'A' + (c - 1) % 26));
    return name;
}
} // namespace

void checkSheetName(const QString& name) {
    if (name.isEmpty())
        fail(QStringLiteral("A sheet name cannot be empty."));
    if (name.size() > kMaxSheetNameLength) {
        fail(QStringLiteral(
                 "The sheet name \"%1\" is too long: a sheet name has at most 31 characters.")
                 .arg(name));
    }
    static const QString forbidden = QStringLiteral("[]:\\?/*");
    for (QChar c : name) {
        if (forbidden.contains(c)) {
            fail(QStringLiteral(
                     "The sheet name \"%1\" cannot be used: a sheet name may not contain any "
                     "of the characters [ ] : \\ ? / *.")
                     .arg(name));
        }
    }
}

void checkRow(int row) {
    if (row < 0 || row >= kMaxRows) {
        // Widened first, so that adding 1 to the largest int cannot overflow.
        fail(QStringLiteral("Row %1 cannot be saved: an Excel 97-2003 sheet has rows 1 to 65,536.")
                 .arg(qint64(row) + 1));
    }
}

void checkColumn(int column) {
    if (column < 0 || column >= kMaxColumns) {
        fail(
            QStringLiteral(
                "Column %1 cannot be saved: an Excel 97-2003 sheet has columns 1 to 256 (A to IV).")
                .arg(qint64(column) + 1));
    }
}

void checkCellText(const QString& text, int row, int column) {
    if (text.size() > kMaxCellTextLength) {
        fail(QStringLiteral(
                 "The text of cell %1 cannot be saved: it has %2 characters, and a cell holds "
                 "at most 32,767.")
                 .arg(cellName(row, column))
                 .arg(text.size()));
    }
}

QString cellName(int row, int column) {
    return columnName(column) + QString::number(row + 1);
}

} // namespace workbook::xls
