#pragma once

#include "workbook/automation/Operation.h"
#include "workbook/automation/Range.h"
#include "workbook/automation/SheetCollection.h"
#include "workbook/automation/WorkbookCollection.h"
#include "workbook/automation/Worksheet.h"

#include <QString>

#include <map>
#include <memory>
#include <vector>

namespace workbook {

class FaultPlan;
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
class Application : public std::enable_shared_from_this<Application> {
public:
    static std::shared_ptr<Application> create();
    // The same, for an instance that follows the plan: it fails to start when the plan says
    // so, counts the calls of each failing operation on its own and adds workbooks with the
    // plan's number of sheets. The plan is read here and not kept.
    static std::shared_ptr<Application> create(const FaultPlan& faults);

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
    workbook::Range Cells();
    workbook::Range Range(const QString& address);
    workbook::Range Rows(const QString& address);
    workbook::Range Columns(const QString& address);
    workbook::Range Selection();
    workbook::Range ActiveCell();
    Worksheet ActiveSheet();

    double InchesToPoints(double inches) const;
    void Quit();
    bool hasQuit() const { return m_quit; }

private:
    friend class Workbook;
    friend class WorkbookCollection;
    // Calls each failing operation still lets through before it fails. There is none unless
    // the instance started with a plan of failures, so the check on entry costs one pointer
    // test.
    using FailureCountdown = std::map<Operation, int>;

    Application();
    // Refuses use after Quit and applies the planned failures; every operation starts here.
    void enter(Operation operation) const;
    std::shared_ptr<Workbook> activeWorkbook(Operation operation) const;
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
    mutable std::unique_ptr<FailureCountdown> m_failures;
    std::vector<std::shared_ptr<Workbook>> m_workbooks;
    std::shared_ptr<Workbook> m_activeWorkbook;
};

} // namespace workbook
