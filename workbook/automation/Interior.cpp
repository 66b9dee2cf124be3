/*
 * Reads and sets the fill colour of a range by way of the workbook's format table. The getter
 * reports the range's first cell; the setter tests the index and then lets changeFormat write it
 * at the level the area's shape calls for.
 */
#include "workbook/automation/Interior.h"

#include "workbook/automation/AutomationError.h"
#include "workbook/automation/FormatEditor.h"
#include "workbook/automation/Workbook.h"

namespace workbook {

Interior::Interior(Range range) : m_range(std::move(range)) {}

int Interior::ColorIndex() const {
    const WorksheetData& sheet = m_range.data(Operation::InteriorColorIndex);
    const CellAddress first = m_range.area().first;
    return m_range.workbook()
        ->data()
        .formats.at(sheet.formatAt(first.row, first.column))
        .fillColorIndex;
}

void Interior::SetColorIndex(int index) const {
    WorksheetData& sheet = m_range.data(Operation::InteriorColorIndex);
    const bool valid =
        (index >= 1 && index <= 56) || index == kColorIndexAutomatic || index == kColorIndexNone;
    if (!valid)
        throw AutomationError(
            QStringLiteral("Unable to set the ColorIndex property of the Interior class: %1 is "
                           "not a colour index (1 to 56, automatic or none).")
                .arg(index));
    // An accepted index below 1 becomes none, so automatic and none read back the same.
    const int fill = index >= 1 ? index : kColorIndexNone;
    changeFormat(m_range.workbook()->data(), sheet, m_range.area(),
                 [=](CellFormat& f) { f.fillColorIndex = fill; });
}

} // namespace workbook
