#include "tests/support/SampleSheets.h"

namespace testsupport {

const char* const kListCaptions[8] = {"Last Name",   "First Name",  "Spouse/Kids", "Address",
                                      "Home Number", "Work Number", "Cell Number", "E-mail"};

sheet::CellFormat listBaseFormat() {
    sheet::CellFormat base;
    base.font.name = QStringLiteral("Century Gothic");
    base.fillColorIndex = 2;
    base.locked = false;
    return base;
}

sheet::CellFormat listTitleFormat(const sheet::CellFormat& base) {
    sheet::CellFormat title = base;
    title.font.size = 20;
    title.font.colorIndex = 49;
    return title;
}

sheet::CellFormat listHeaderFormat(const sheet::CellFormat& base) {
    sheet::CellFormat header = base;
    header.font.bold = true;
    header.font.size = 8;
    header.font.colorIndex = 2;
    header.fillColorIndex = 49;
    return header;
}

sheet::CellFormat withEdges(sheet::CellFormat format, sheet::BorderEdge left, sheet::BorderEdge top,
                            sheet::BorderEdge right, sheet::BorderEdge bottom) {
    format.left = left;
    format.top = top;
    format.right = right;
    format.bottom = bottom;
    return format;
}

void setListColumnWidths(sheet::WorksheetData& sheet) {
    const double widths[] = {2, 10.43, 10, 13, 24.71, 13.43, 12.43, 12.43, 18.43};
    for (int c = 0; c < 9; ++c)
        sheet.columns[c].width = widths[c];
}

} // namespace testsupport
