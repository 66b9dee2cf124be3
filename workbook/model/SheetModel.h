#pragma once

#include <QString>

#include <map>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

// The plain data of a workbook, shared by the object model (which changes it), the .xls
// writer and reader (which store it) and the renderer (which draws it). Rows and columns
// count from 0 here; the object model speaks the 1-based addresses of a spreadsheet.
namespace workbook {

constexpr int kMaxRows = 65536;
constexpr int kMaxColumns = 256;
constexpr int kMaxCellTextLength = 32767;

// Colour indices as the automation interface numbers them: 1 to 56 are palette entries.
constexpr int kColorIndexAutomatic = -4105;
constexpr int kColorIndexNone = -4142;

// Line styles of a border edge.
constexpr int kLineStyleNone = -4142;
constexpr int kLineStyleContinuous = 1;

struct FontFormat {
    QString name = QStringLiteral("Arial");
    double size = 10.0; // points
    bool bold = false;
    bool italic = false;
    int colorIndex = kColorIndexAutomatic;
    bool operator==(const FontFormat&) const = default;
};

struct BorderEdge {
    int lineStyle = kLineStyleNone;
    int colorIndex = kColorIndexAutomatic;
    bool operator==(const BorderEdge&) const = default;
};

struct CellFormat {
    FontFormat font;
    int fillColorIndex = kColorIndexNone; // a solid fill of that palette colour, or none
    BorderEdge left, top, right, bottom;
    bool wrapText = false;
    bool locked = true;
    bool formulaHidden = false;
    bool operator==(const CellFormat&) const = default;
};

size_t hashOf(const CellFormat& format);

// Identical formats share one entry. Entry 0 is always the default format.
class FormatTable {
public:
    FormatTable();
    int intern(const CellFormat& format);
    const CellFormat& at(int index) const { return m_formats.at(size_t(index)); }
    int size() const { return int(m_formats.size()); }

private:
    std::vector<CellFormat> m_formats;
    std::unordered_multimap<size_t, int> m_byHash;
};

struct Cell {
    QString text; // always a text cell, stored exactly as entered
    int format = 0;
};

struct RowInfo {
    double height = -1.0;      // points; negative means the sheet's default height
    bool customHeight = false; // set explicitly (or auto-fitted) rather than left default
    int format = -1;           // a format for the whole row, or -1
};

struct ColumnInfo {
    double width = -1.0; // characters of the standard font; negative means the default
    int format = -1;     // a format for the whole column, or -1
};

struct CellAddress {
    int row = 0;
    int column = 0;
    bool operator==(const CellAddress&) const = default;
};

struct CellRange {
    CellAddress first;
    CellAddress last;
    bool operator==(const CellRange&) const = default;
};

// Margins in points.
// Page setup values as the automation interface numbers them.
constexpr int kPrintNoComments = -4142;
constexpr int kPrintSheetEnd = 1;
constexpr int kPrintInPlace = 16;
constexpr int kPortrait = 1;
constexpr int kLandscape = 2;
constexpr int kPaperA4 = 9;

struct PageSetupData {
    QString printArea;
    double leftMargin = 0.7 * 72;
    double rightMargin = 0.7 * 72;
    double topMargin = 0.75 * 72;
    double bottomMargin = 0.75 * 72;
    double headerMargin = 0.3 * 72;
    double footerMargin = 0.3 * 72;
    int printComments = kPrintNoComments;
    int orientation = kPortrait; // or kLandscape
    int paperSize = kPaperA4;
    bool zoomEnabled = true; // false: fit to FitToPagesWide by FitToPagesTall pages
    int zoom = 100;
    int fitToPagesWide = 1;
    int fitToPagesTall = 1;
    QString printTitleRows; // rows repeated at the top of each page, such as "$4:$4"; or none
    QString centerFooter;   // the footer's centre section, codes such as "&P" included
    bool operator==(const PageSetupData&) const = default;
};

// The first and last row, 0-based, of whole rows written as "$4:$4" or "4:5"; nothing when
// the text names no such rows.
std::optional<std::pair<int, int>> titleRowSpan(const QString& rows);

struct WorksheetData {
    QString name;
    int sheetFormat = 0; // the format of every cell, row and column not given one of its own
    std::map<int, ColumnInfo> columns;
    std::map<int, RowInfo> rows;
    std::map<int, std::map<int, Cell>> cells; // row -> column -> cell
    CellRange selection;
    CellAddress activeCell;
    PageSetupData page;
    double defaultColumnWidth = 8.43; // characters
    double defaultRowHeight = 12.75;  // points

    // The format a cell shows: its own, else its row's, else its column's, else the sheet's.
    int formatAt(int row, int column) const;
};

struct WorkbookData {
    FormatTable formats;
    std::vector<WorksheetData> sheets;
    int activeSheet = 0;
};

} // namespace workbook
