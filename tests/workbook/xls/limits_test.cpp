/*
 * Pins down where writing an .xls workbook stops with an error and where it still succeeds. The
 * tests start from a workbook that is valid but for one thing, pass it to writeError() and look
 * for a fragment of the expected message in the result, where an empty string stands for success.
 * Several limits are probed from both sides: one step beyond must fail, and the largest allowed
 * value must be written and, in the round-trip tests, read back unchanged. Messages count rows,
 * columns and sheets from 1, while the model counts from 0.
 */
#include "workbook/xls/XlsLimits.h"
#include "workbook/xls/XlsReader.h"
#include "workbook/xls/XlsWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace workbook;

namespace {
// The starting point of the tests below: one empty sheet with an acceptable name, so that an error
// comes from what the test changes afterwards.
WorkbookData oneSheet(const QString& name = QStringLiteral("Phone List")) {
    WorkbookData workbook;
    workbook.sheets.push_back(WorksheetData{});
    workbook.sheets[0].name = name;
    return workbook;
}

// The message of the error that writing the workbook throws, or "" when it succeeds.
std::string writeError(const WorkbookData& workbook) {
    try {
        xls::writeWorkbook(workbook);
    } catch (const std::runtime_error& error) {
        // Other exception types are not caught here and fail the test, so the writer is also held
        // to throwing std::runtime_error.
        return error.what();
    }
    return {};
}

// Fills the format table up to count entries. The table starts with one format, which is why the
// loop begins at 1. Each added format gets a cell of its own, because formats that no cell uses do
// not count towards the limit.
WorkbookData withFormats(int count) {
    WorkbookData workbook = oneSheet();
    for (int i = 1; i < count; ++i) {
        CellFormat format;
        // A step of 0.05 points is one twip, the unit in which font sizes are stored: i = 1 gives
        // 221 twips, i = 2 gives 222. With a smaller step, neighbouring formats could merge into
        // one record and the count would be wrong.
        format.font.size = 11 + 0.05 * i;
        // Starts a new row after 200 cells to stay within the 256 columns of a sheet: i = 450
        // lands in row 2, column 50.
        workbook.sheets[0].cells[i / 200][i % 200] =
            Cell{QStringLiteral("x"), workbook.formats.intern(format)};
    }
    return workbook;
}
} // namespace

TEST(XlsLimits, SheetNamesTheFileCannotHoldAreRefused) {
    struct Case {
        QString name;
        const char* message;
    };
    // One character more than the 31 that a sheet name may have.
    const QString tooLong(32, u'n');
    for (const Case& c :
         {Case{QString(), "cannot be empty"}, Case{tooLong, "at most 31 characters"},
          Case{QStringLiteral("a[b"), "[ ] : \\ ? / *"},
          Case{QStringLiteral("a]b"), "[ ] : \\ ? / *"},
          Case{QStringLiteral("a:b"), "[ ] : \\ ? / *"},
          Case{QStringLiteral("a\\b"), "[ ] : \\ ? / *"},
          Case{QStringLiteral("a?b"), "[ ] : \\ ? / *"},
          Case{QStringLiteral("a/b"), "[ ] : \\ ? / *"},
          Case{QStringLiteral("a*b"), "[ ] : \\ ? / *"}}) {
        // A write that succeeds fails here too, since searching the empty string for a message
        // gives npos.
        EXPECT_NE(writeError(oneSheet(c.name)).find(c.message), std::string::npos)
            << qPrintable(c.name);
    }
}

TEST(XlsLimits, SheetNamesWithinTheRulesAreKept) {
    for (const QString& name :
         {QString(31, u'n'), QStringLiteral("Phone List"), QStringLiteral("O'Brien & Co. (2014)"),
          QStringLiteral("\u0422\u0435\u043b\u0435\u0444\u043e\u043d\u044b \u260e"),
          QStringLiteral("x")}) {
        EXPECT_EQ(writeError(oneSheet(name)), "") << qPrintable(name);
        // Writing without an error is not enough: the name must also come back unchanged,
        // including characters that do not fit in one byte.
        EXPECT_EQ(xls::readWorkbook(xls::writeWorkbook(oneSheet(name))).sheets[0].name, name);
    }
}

TEST(XlsLimits, TwoSheetsOfTheSameNameAreRefused) {
    WorkbookData workbook = oneSheet(QStringLiteral("List"));
    workbook.sheets.push_back(WorksheetData{});
    workbook.sheets[1].name = QStringLiteral("LIST");
    // Names are compared without regard to case, and the message quotes the later sheet's
    // spelling.
    EXPECT_NE(writeError(workbook).find("Two sheets are named \"LIST\""), std::string::npos);
}

TEST(XlsLimits, XfLimitIsALoudError) {
    // The file's XF table begins with 15 style entries, so this is what remains for cell formats,
    // the default one included.
    const int cellXfs = xls::kMaxXfCount - 15;
    EXPECT_EQ(writeError(withFormats(cellXfs)), "");
    EXPECT_NE(writeError(withFormats(cellXfs + 1)).find("too many different cell formats"),
              std::string::npos);
}

TEST(XlsLimits, FormatsNoCellUsesDoNotCount) {
    WorkbookData workbook = oneSheet();
    for (int i = 1; i < 6000; ++i) {
        CellFormat format;
        format.font.size = 11 + 0.05 * i;
        workbook.formats.intern(format);
    }
    ASSERT_EQ(workbook.formats.size(), 6000);
    // Indices run from 0 to 5999, so this is the last format in the table and the only one added
    // above that a cell uses.
    workbook.sheets[0].cells[0][0] = Cell{QStringLiteral("x"), 5999};
    EXPECT_EQ(writeError(workbook), "");
}

TEST(XlsLimits, RowsColumnsAndTextsBeyondTheFileAreRefused) {
    struct Case {
        const char* what;
        std::function<void(WorksheetData&)> change;
        const char* message;
    };
    const std::vector<Case> refused = {
        {"cell row",
         [](WorksheetData& s) {
             // kMaxRows is 65536, so this index is the first one past the end and is reported as
             // row 65537.
             s.cells[kMaxRows][0] = Cell{QStringLiteral("x"), 0};
         },
         "Row 65537"},
        {"negative row",
         [](WorksheetData& s) {
             s.cells[-1][0] = Cell{QStringLiteral("x"), 0};
         },
         "Row 0"},
        {"cell column",
         [](WorksheetData& s) {
             s.cells[0][kMaxColumns] = Cell{QStringLiteral("x"), 0};
         },
         "Column 257"},
        {"row height",
         [](WorksheetData& s) {
             s.rows[kMaxRows] = RowInfo{20, true, -1};
         },
         "Row 65537"},
        {"column width", [](WorksheetData& s) { s.columns[kMaxColumns].width = 10; }, "Column 257"},
        {"text",
         [](WorksheetData& s) {
             // Row index 4 and column index 2 are cell C5 in the message.
             s.cells[4][2] = Cell{QString(kMaxCellTextLength + 1, u'x'), 0};
         },
         "cell C5"},
        {"selection", [](WorksheetData& s) { s.selection.last.row = kMaxRows; }, "Row 65537"},
        {"format",
         [](WorksheetData& s) {
             // The table of a new workbook holds just format 0, so index 99 refers to nothing.
             s.cells[0][0] = Cell{QStringLiteral("x"), 99};
         },
         "cell format 99"},
        {"print area", [](WorksheetData& s) { s.page.printArea = QStringLiteral("$A$1:$B$2"); },
         "print area"},
        {"zoom", [](WorksheetData& s) { s.page.zoom = 401; }, "Zoom"},
        {"wide width", [](WorksheetData& s) { s.columns[1].width = 300; }, "255 characters"},
        {"tall row",
         [](WorksheetData& s) {
             s.rows[1] = RowInfo{500, true, -1};
         },
         "409.5 points"},
    };
    for (const Case& c : refused) {
        // A new workbook for each case keeps one change from hiding the error of the next.
        WorkbookData workbook = oneSheet();
        c.change(workbook.sheets[0]);
        EXPECT_NE(writeError(workbook).find(c.message), std::string::npos)
            << c.what << ": " << writeError(workbook);
    }
}

TEST(XlsLimits, TheLastRowColumnAndLongestTextFit) {
    WorkbookData workbook = oneSheet();
    // The last valid indices are 65535 and 255, one below the limits that the test above uses as
    // its first invalid ones.
    workbook.sheets[0].cells[kMaxRows - 1][kMaxColumns - 1] =
        Cell{QString(kMaxCellTextLength, u'z'), 0};
    workbook.sheets[0].rows[kMaxRows - 1] = RowInfo{30, true, -1};
    // Widths are rounded to whole pixels in the file. 30 characters are exactly 7 * 30 + 5 = 215
    // pixels, so the value can be compared without a tolerance.
    workbook.sheets[0].columns[kMaxColumns - 1].width = 30;
    const WorkbookData read = xls::readWorkbook(xls::writeWorkbook(workbook));
    EXPECT_EQ(read.sheets[0].cells.at(kMaxRows - 1).at(kMaxColumns - 1).text.size(),
              kMaxCellTextLength);
    EXPECT_EQ(read.sheets[0].rows.at(kMaxRows - 1).height, 30);
    EXPECT_EQ(read.sheets[0].columns.at(kMaxColumns - 1).width, 30);
}

TEST(XlsLimits, FormatValuesTheFileCannotHoldAreRefused) {
    struct Case {
        const char* what;
        std::function<void(CellFormat&)> change;
        const char* message;
    };
    const std::vector<Case> refused = {
        {"font colour", [](CellFormat& f) { f.font.colorIndex = 57; }, "font colour index 57"},
        {"fill colour", [](CellFormat& f) { f.fillColorIndex = 0; }, "fill colour index 0"},
        {"border colour", [](CellFormat& f) { f.left.colorIndex = kColorIndexNone; },
         "left border colour"},
        {"line style", [](CellFormat& f) { f.top.lineStyle = -4115; },
         "top border line style -4115"},
        {"font size", [](CellFormat& f) { f.font.size = 410; }, "font size 410"},
        {"font name", [](CellFormat& f) { f.font.name.clear(); }, "font name"},
    };
    for (const Case& c : refused) {
        WorkbookData workbook = oneSheet();
        CellFormat format;
        c.change(format);
        // The bad format goes into the table without complaint. intern() runs outside
        // writeError(), so the expected error has to come from writing.
        workbook.sheets[0].cells[0][0] = Cell{QStringLiteral("x"), workbook.formats.intern(format)};
        EXPECT_NE(writeError(workbook).find(c.message), std::string::npos)
            << c.what << ": " << writeError(workbook);
    }
}

TEST(XlsLimits, AWorkbookNeedsASheetAndAnActiveSheetThatExists) {
    EXPECT_NE(writeError(WorkbookData{}).find("at least one sheet"), std::string::npos);
    WorkbookData workbook = oneSheet();
    // Index 1 is the second sheet of a workbook that has one, hence "active sheet 2" in the
    // message.
    workbook.activeSheet = 1;
    EXPECT_NE(writeError(workbook).find("active sheet 2"), std::string::npos);
}
