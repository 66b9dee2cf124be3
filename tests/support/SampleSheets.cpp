/*
 * Builds the telephone list's look directly as model values: the title and header formats start as
 * copies of a base format and change only what differs, and edges are added last, by cell
 * position.
 */
#include "tests/support/SampleSheets.h"

namespace tests {

const char* const kListCaptions[8] = {"Last Name",   "First Name",  "Spouse/Kids", "Address",
                                      "Home Number", "Work Number", "Cell Number", "E-mail"};

workbook::CellFormat listBaseFormat() {
    workbook::CellFormat base;
    base.font.name = QStringLiteral("Century Gothic");
    base.fillColorIndex = 2;
    base.locked = false;
    return base;
}

workbook::CellFormat listTitleFormat(const workbook::CellFormat& base) {
    workbook::CellFormat title = base;
    title.font.size = 20;
    title.font.colorIndex = 49;
    return title;
}

// The header swaps the colours around: its text takes index 2, the base's fill, and its fill takes
// index 49, the title's text colour.
workbook::CellFormat listHeaderFormat(const workbook::CellFormat& base) {
    workbook::CellFormat header = base;
    header.font.bold = true;
    header.font.size = 8;
    header.font.colorIndex = 2;
    header.fillColorIndex = 49;
    return header;
}

// Works on its own copy, so one format can serve several cells; all four edges are replaced,
// including any set before.
workbook::CellFormat withEdges(workbook::CellFormat format, workbook::BorderEdge left,
                               workbook::BorderEdge top, workbook::BorderEdge right,
                               workbook::BorderEdge bottom) {
    format.left = left;
    format.top = top;
    format.right = right;
    format.bottom = bottom;
    return format;
}

void setListColumnWidths(workbook::WorksheetData& sheet) {
    // Index 0 is column A, so A gets 2 and E, at index 4, gets the widest, 24.71.
    const double widths[] = {2, 10.43, 10, 13, 24.71, 13.43, 12.43, 12.43, 18.43};
    for (int c = 0; c < 9; ++c)
        sheet.columns[c].width = widths[c];
}

} // namespace tests
