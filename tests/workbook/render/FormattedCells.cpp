/*
 * Fills the active sheet with a small set of formatted cells: fills, borders, wrapped text and
 * text that runs on. It works through the Application it is given, so a workbook must already be
 * open there.
 */
#include "tests/workbook/render/FormattedCells.h"

#include "workbook/automation/Application.h"
#include "workbook/automation/Border.h"
#include "workbook/automation/Font.h"
#include "workbook/automation/Interior.h"
#include "workbook/automation/Range.h"

namespace tests {

void formatSampleCells(workbook::Application& app) {
    app.Columns("A:A").SetColumnWidth(2);
    app.Columns("B:D").SetColumnWidth(10);
    app.Range("B2:C2").Interior().SetColorIndex(19);
    app.Range("B3").Interior().SetColorIndex(49);
    app.Range("B2:C2").Borders(workbook::kEdgeBottom).SetColorIndex(15);
    app.Range("B2:C3").Borders(workbook::kEdgeLeft).SetColorIndex(workbook::kColorIndexAutomatic);
    app.Range("B2:C2").Borders(workbook::kInsideVertical).SetColorIndex(2);
    app.Range("B4").SetFormulaR1C1("seven words that wrap in a narrow cell");
    app.Range("B4").SetWrapText(true);
    app.Range("B4").Font().SetColorIndex(3);
    app.Range("B6").SetFormulaR1C1("an unwrapped text running on and on and on");
    app.Range("B6").Font().SetColorIndex(5);
    // C6 is left empty, so the long text in B6 can run across it until this filled cell ends it.
    app.Range("D6").SetFormulaR1C1("stop");
}

} // namespace tests
