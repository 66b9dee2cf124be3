#pragma once

#include "workbook/automation/Operation.h"
#include "workbook/model/SheetModel.h"
#include "workbook/render/SheetSnapshot.h"

#include <QSize>
#include <QString>

#include <memory>

namespace workbook {

class Workbook;
class Worksheet;
class Font;
class Interior;
class Border;

// Border edges as the automation interface numbers them.
constexpr int kEdgeLeft = 7;
constexpr int kEdgeTop = 8;
constexpr int kEdgeBottom = 9;
constexpr int kEdgeRight = 10;
constexpr int kInsideVertical = 11;
constexpr int kInsideHorizontal = 12;

// An area of one sheet: a block of cells, whole rows, whole columns or the whole sheet.
// A value type; it refers to its sheet and refuses every call once that sheet, its workbook
// or its instance is gone. Getters of a range of several cells report its first cell.
//
// Formats set on whole rows, whole columns or the whole sheet are kept at that level (no
// cells are created) and also applied to the cells, rows and columns already formatted
// inside, as a spreadsheet does.
class Range {
public:
    // How Count() and Item() walk the area: by cells, by rows or by columns.
    enum class Walk { Cells, Rows, Columns };

    Range(std::shared_ptr<Workbook> workbook, int sheetId, CellRange area, Walk walk = Walk::Cells);

    // Selects the area on its sheet (which must be the active one); the active cell becomes
    // the area's first cell.
    void Select() const;
    // Removes texts and formats; column widths and row heights stay.
    void Clear() const;

    workbook::Font Font() const;
    workbook::Interior Interior() const;
    workbook::Border Borders(int edge) const; // kEdgeLeft ... kInsideHorizontal

    // Points, 0 to 409; set on the area's rows.
    double RowHeight() const;
    void SetRowHeight(double points) const;
    // Characters of the standard font, 0 to 255; set on the area's columns.
    double ColumnWidth() const;
    void SetColumnWidth(double width) const;

    // The text is stored as a text cell exactly as given: never read as a number, a date or
    // a formula. An empty text leaves blank (still formatted) cells. Texts over 32,767
    // characters are refused.
    QString FormulaR1C1() const;
    void SetFormulaR1C1(const QString& text) const;

    bool WrapText() const;
    void SetWrapText(bool on) const;
    bool FormulaHidden() const;
    void SetFormulaHidden(bool on) const;
    bool Locked() const;
    void SetLocked(bool on) const;

    Range EntireRow() const;
    Range EntireColumn() const;
    // Fits the height of the area's rows to their content: wrapped texts are laid out in
    // their column width with the renderer's font metrics, so they show in full.
    void AutoFit() const;

    Range Rows() const;          // the same area, walked by rows
    Range Columns() const;       // the same area, walked by columns
    Range Item(int index) const; // 1-based, by the walk; cells go row by row
    int Row() const;             // 1-based number of the first row
    int Column() const;          // 1-based number of the first column
    qint64 Count() const;        // cells, rows or columns, by the walk

    // The area as it shows on screen at 100 %, in place of the clipboard picture a spreadsheet
    // would make: a snapshot that any part of it is drawn from without replaying the rest. It
    // takes in the empty columns that unwrapped texts run on into past the area's last column,
    // as a print does; its size is the pixel size of the area so widened.
    SheetSnapshot CopySnapshot() const;

    QString Address() const; // "$B$4:$I$34", "$A:$A", "$5:$5"
    CellRange area() const { return m_area; }
    int sheetId() const { return m_sheetId; }
    std::shared_ptr<Workbook> workbook() const { return m_workbook; }
    workbook::Worksheet Worksheet() const;
    // The sheet's data, checked for use by operation.
    WorksheetData& data(Operation operation) const;

private:
    qint64 walkCount() const;

    std::shared_ptr<Workbook> m_workbook;
    int m_sheetId;
    CellRange m_area;
    Walk m_walk;
};

} // namespace workbook
