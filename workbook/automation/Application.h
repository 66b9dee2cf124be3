#pragma once

#include "workbook/automation/Range.h"
#include "workbook/automation/SheetCollection.h"
#include "workbook/automation/WorkbookCollection.h"
#include "workbook/automation/Worksheet.h"

#include <QString>

#include <map>
#include <memory>
#include <vector>

namespace sheet {

class Workbook;

// Switch values of the application.
constexpr int kCursorDefault = -4143;
constexpr int kCursorNorthwestArrow = 1;
constexpr int kCursorWait = 2;
constexpr int kCursorIBeam = 3;
constexpr int kCancelKeyDisabled = 0;
constexpr int kCancelKeyInterrupt = 1;
constexpr int kCancelKeyErrorHandler = 2;

// One instance of the in-process spreadsheet application. Each create() starts a new,
// invisible instance with no workbook. Everything acts on the active workbook and its active
// sheet, as the automation interface does. After Quit() every call on the instance, its
// workbooks, sheets and ranges throws AutomationError.
//
// Operation names for failOperationForTests(). Every call checks its own name once, so that
// app->Range("B6").Select() checks Application.Range, then Range.Select; a getter and its
// setter share one name:
//   Application.DefaultProperty, Application.Workbooks,
//   Application.ScreenUpdating, Application.DisplayAlerts, Application.EnableEvents,
//   Application.EnableCancelKey, Application.Cursor, Application.Visible,
//   Application.Cells, Application.Range, Application.Rows, Application.Columns,
//   Application.Selection, Application.ActiveCell, Application.ActiveSheet,
//   Application.Sheets, Application.InchesToPoints, Application.Quit,
//   Workbooks.Add, Workbooks.Open, Workbooks.Count, Workbooks.Item,
//   Workbook.SaveAs, Workbook.Close, Workbook.ActiveSheet, Workbook.Sheets, Workbook.FullName,
//   Sheets.Count, Sheets.Item,
//   Worksheet.Name, Worksheet.Delete, Worksheet.Select, Worksheet.Index, Worksheet.PageSetup,
//   Worksheet.UsedRange, Worksheet.Cells, Worksheet.Range, Worksheet.Rows, Worksheet.Columns,
//   Range.Select, Range.Clear, Range.Font, Range.Interior, Range.Borders, Range.RowHeight,
//   Range.ColumnWidth, Range.FormulaR1C1, Range.WrapText, Range.FormulaHidden, Range.Locked,
//   Range.EntireRow, Range.EntireColumn, Range.AutoFit, Range.Rows, Range.Columns, Range.Row,
//   Range.Column, Range.Count, Range.Item, Range.CopyPicture, Range.Address, Range.Worksheet,
//   Font.Name, Font.Size, Font.FontStyle, Font.Bold, Font.Italic, Font.ColorIndex,
//   Interior.ColorIndex,
//   Border.LineStyle, Border.ColorIndex,
//   PageSetup.PrintArea, PageSetup.LeftMargin, PageSetup.RightMargin, PageSetup.TopMargin,
//   PageSetup.BottomMargin, PageSetup.HeaderMargin, PageSetup.FooterMargin,
//   PageSetup.PrintComments, PageSetup.Orientation, PageSetup.PaperSize, PageSetup.Zoom,
//   PageSetup.FitToPagesWide, PageSetup.FitToPagesTall.
class Application : public std::enable_shared_from_this<Application> {
public:
    static std::shared_ptr<Application> create();

    // Test hooks shared by all instances created afterwards; resetTestHooks() undoes them.
    static void setCreationFailsForTests(bool fails);
    static void setNewWorkbookSheetCountForTests(int sheetCount); // 3 unless set
    static void failOperationInNewInstancesForTests(const QString& operationName,
                                                    int succeedingCalls = 0);
    static void resetTestHooks();

    // Makes the named operation of this instance throw AutomationError, after letting the
    // given number of calls to it succeed first.
    void failOperationForTests(const QString& operationName, int succeedingCalls = 0);
    void clearFailuresForTests();

    ~Application();

    QString DefaultProperty() const; // "Microsoft Excel"

    bool ScreenUpdating() const;
    void SetScreenUpdating(bool on);
    bool DisplayAlerts() const;
    void SetDisplayAlerts(bool on);
    bool EnableEvents() const;
    void SetEnableEvents(bool on);
    int EnableCancelKey() const;
    void SetEnableCancelKey(int mode); // kCancelKey...
    int Cursor() const;
    void SetCursor(int cursor); // kCursor...
    bool Visible() const;
    void SetVisible(bool on);

    WorkbookCollection Workbooks();
    SheetCollection Sheets();
    sheet::Range Cells();
    sheet::Range Range(const QString& address);
    sheet::Range Rows(const QString& address);
    sheet::Range Columns(const QString& address);
    sheet::Range Selection();
    sheet::Range ActiveCell();
    Worksheet ActiveSheet();

    double InchesToPoints(double inches) const;
    void Quit();
    bool hasQuit() const { return m_quit; }

private:
    friend class Workbook;
    friend class WorkbookCollection;
    struct Failure {
        int succeedingCalls = 0;
    };

    Application();
    // Refuses use after Quit and applies the test failures; every operation starts here.
    void enter(const QString& operation) const;
    std::shared_ptr<Workbook> activeWorkbook(const QString& operation) const;
    void adopt(const std::shared_ptr<Workbook>& book);
    void forget(const Workbook* book);

    bool m_quit = false;
    bool m_screenUpdating = true;
    bool m_displayAlerts = true;
    bool m_enableEvents = true;
    int m_enableCancelKey = kCancelKeyInterrupt;
    int m_cursor = kCursorDefault;
    bool m_visible = false;
    int m_newWorkbookSheets = 3;
    int m_booksMade = 0;
    mutable std::map<QString, Failure> m_failures;
    std::vector<std::shared_ptr<Workbook>> m_workbooks;
    std::shared_ptr<Workbook> m_activeWorkbook;
};

} // namespace sheet
