/*
 * Runs one instance of the application: its switches, its open workbooks and which of them is
 * active. Operations pass through enter() before they read or change anything, either directly or
 * by way of activeWorkbook(), which also insists on an open workbook. The ranges and sheets handed
 * out are built from the active workbook and the id of its active sheet at the time of the call.
 * adopt() and forget() keep the workbook list and the active workbook in step, and both quitting
 * and destruction mark the workbooks closed before letting them go.
 */
#include "workbook/automation/Application.h"

#include "workbook/automation/Address.h"
#include "workbook/automation/AutomationError.h"
#include "workbook/automation/FaultPlan.h"
#include "workbook/automation/Workbook.h"
#include "workbook/render/Fonts.h"

#include <algorithm>

namespace workbook {
namespace {

// Has no closing full stop, so that callers can end the sentence or add a reason.
QString failedMethod(Operation operation) {
    return QStringLiteral("Method '%1' of object '%2' failed")
        .arg(operationMethod(operation), operationObject(operation));
}

} // namespace

std::shared_ptr<Application> Application::create() {
    registerFontSubstitutions();
    // The constructor is private, which rules out std::make_shared. The shared pointer is needed
    // because Workbooks() calls shared_from_this().
    return std::shared_ptr<Application>(new Application);
}

std::shared_ptr<Application> Application::create(const FaultPlan& faults) {
    // Tested before an instance exists, so a planned failure to start leaves nothing behind.
    if (faults.startingFails())
        throw AutomationError(QStringLiteral("ActiveX component can't create object: the "
                                             "spreadsheet application could not be started."));
    std::shared_ptr<Application> app = create();
    app->m_newWorkbookSheets = faults.sheetsInNewWorkbook();
    // The instance gets its own copy of the counts, so its calls do not use up those of another
    // instance. With no failures planned the pointer stays null and enter() returns early.
    if (!faults.failingOperations().empty())
        app->m_failures = std::make_unique<FailureCountdown>(faults.failingOperations());
    return app;
}

Application::Application() = default;

Application::~Application() {
    // Others may still hold a workbook after the instance is gone, so each is told that it is
    // closed.
    for (const auto& book : m_workbooks)
        book->markClosed();
}

// Const, so that getters can call it, yet it counts down: m_failures is mutable for this. The quit
// check comes first, so calls after Quit() use up no count.
void Application::enter(Operation operation) const {
    if (m_quit)
        throw AutomationError(
            QStringLiteral("Automation error: the object invoked has disconnected from its "
                           "clients (%1 was called after the application quit).")
                .arg(operationName(operation)));
    if (!m_failures)
        return;
    const auto it = m_failures->find(operation);
    if (it == m_failures->end())
        return;
    // The count is the number of calls still let through. With 2, the first two calls pass and the
    // third throws; the count then stays at 0, so later calls throw as well.
    if (it->second > 0) {
        --it->second;
        return;
    }
    throw AutomationError(failedMethod(operation) + u'.');
}

std::shared_ptr<Workbook> Application::activeWorkbook(Operation operation) const {
    // Runs before the workbook check, so a planned failure is reported even when no workbook is
    // open. The pointer returned is never null.
    enter(operation);
    if (!m_activeWorkbook)
        throw AutomationError(failedMethod(operation) + QStringLiteral(": no workbook is open."));
    return m_activeWorkbook;
}

void Application::adopt(const std::shared_ptr<Workbook>& book) {
    m_workbooks.push_back(book);
    m_activeWorkbook = book;
}

// The pointer is only compared, not followed, because the erase may release the last hold on the
// workbook.
void Application::forget(const Workbook* book) {
    std::erase_if(m_workbooks, [book](const auto& b) { return b.get() == book; });
    // Closing the active workbook activates the one most recently adopted among those left;
    // closing another leaves the active one alone.
    if (m_activeWorkbook.get() == book)
        m_activeWorkbook = m_workbooks.empty() ? nullptr : m_workbooks.back();
}

QString Application::DefaultProperty() const {
    enter(Operation::ApplicationDefaultProperty);
    return QStringLiteral("Microsoft Excel");
}

bool Application::ScreenUpdating() const {
    enter(Operation::ApplicationScreenUpdating);
    return m_screenUpdating;
}

// Reading and setting a switch are the same operation, so both draw on one failure count.
void Application::SetScreenUpdating(bool on) {
    enter(Operation::ApplicationScreenUpdating);
    m_screenUpdating = on;
}

bool Application::DisplayAlerts() const {
    enter(Operation::ApplicationDisplayAlerts);
    return m_displayAlerts;
}

void Application::SetDisplayAlerts(bool on) {
    enter(Operation::ApplicationDisplayAlerts);
    m_displayAlerts = on;
}

bool Application::EnableEvents() const {
    enter(Operation::ApplicationEnableEvents);
    return m_enableEvents;
}

void Application::SetEnableEvents(bool on) {
    enter(Operation::ApplicationEnableEvents);
    m_enableEvents = on;
}

int Application::EnableCancelKey() const {
    enter(Operation::ApplicationEnableCancelKey);
    return m_enableCancelKey;
}

void Application::SetEnableCancelKey(int mode) {
    enter(Operation::ApplicationEnableCancelKey);
    // A refused mode throws before the assignment, so the previous one stays in force.
    if (mode != kCancelKeyDisabled && mode != kCancelKeyInterrupt && mode != kCancelKeyErrorHandler)
        throw AutomationError(
            QStringLiteral("Unable to set the EnableCancelKey property of the Application "
                           "class: %1 is not a cancel key mode.")
                .arg(mode));
    m_enableCancelKey = mode;
}

int Application::Cursor() const {
    enter(Operation::ApplicationCursor);
    return m_cursor;
}

void Application::SetCursor(int cursor) {
    enter(Operation::ApplicationCursor);
    // The accepted values are not one continuous run, so each is compared by itself.
    if (cursor != kCursorDefault && cursor != kCursorNorthwestArrow && cursor != kCursorWait &&
        cursor != kCursorIBeam)
        throw AutomationError(QStringLiteral("Unable to set the Cursor property of the "
                                             "Application class: %1 is not a cursor.")
                                  .arg(cursor));
    m_cursor = cursor;
}

bool Application::Visible() const {
    enter(Operation::ApplicationVisible);
    return m_visible;
}

void Application::SetVisible(bool on) {
    enter(Operation::ApplicationVisible);
    m_visible = on;
}

WorkbookCollection Application::Workbooks() {
    enter(Operation::ApplicationWorkbooks);
    return WorkbookCollection(shared_from_this());
}

SheetCollection Application::Sheets() {
    return SheetCollection(activeWorkbook(Operation::ApplicationSheets));
}

workbook::Range Application::Cells() {
    const auto book = activeWorkbook(Operation::ApplicationCells);
    // Within this class plain Range means the member function, so the type is written with its
    // namespace.
    return workbook::Range(book, book->activeSheetId(), wholeSheet());
}

workbook::Range Application::Range(const QString& address) {
    // The workbook is fetched before the address is parsed, so with none open the error is about
    // that, even if the address is bad too.
    const auto book = activeWorkbook(Operation::ApplicationRange);
    return workbook::Range(book, book->activeSheetId(),
                           cellsAddress(address, QStringLiteral("_Application")));
}

workbook::Range Application::Rows(const QString& address) {
    const auto book = activeWorkbook(Operation::ApplicationRows);
    // Walk::Rows records that the area was asked for as rows; Range() passes no such value for the
    // same area.
    return workbook::Range(book, book->activeSheetId(),
                           rowsAddress(address, QStringLiteral("_Application")),
                           workbook::Range::Walk::Rows);
}

workbook::Range Application::Columns(const QString& address) {
    const auto book = activeWorkbook(Operation::ApplicationColumns);
    return workbook::Range(book, book->activeSheetId(),
                           columnsAddress(address, QStringLiteral("_Application")),
                           workbook::Range::Walk::Columns);
}

workbook::Range Application::Selection() {
    const auto book = activeWorkbook(Operation::ApplicationSelection);
    // at() throws std::out_of_range, not AutomationError, for an index outside the list; a
    // negative one becomes a huge size_t and is caught too.
    const WorksheetData& sheet = book->data().sheets.at(size_t(book->data().activeSheet));
    return workbook::Range(book, book->activeSheetId(), sheet.selection);
}

workbook::Range Application::ActiveCell() {
    const auto book = activeWorkbook(Operation::ApplicationActiveCell);
    const WorksheetData& sheet = book->data().sheets.at(size_t(book->data().activeSheet));
    return workbook::Range(book, book->activeSheetId(),
                           CellRange{sheet.activeCell, sheet.activeCell});
}

Worksheet Application::ActiveSheet() {
    const auto book = activeWorkbook(Operation::ApplicationActiveSheet);
    return Worksheet(book, book->activeSheetId());
}

double Application::InchesToPoints(double inches) const {
    enter(Operation::ApplicationInchesToPoints);
    // A point is 1/72 inch, so 0.5 inches gives 36. No workbook needs to be open.
    return inches * 72.0;
}

void Application::Quit() {
    // A second Quit() throws here, and a planned failure stops the quit before any workbook is
    // closed.
    enter(Operation::ApplicationQuit);
    for (const auto& book : m_workbooks)
        book->markClosed();
    m_workbooks.clear();
    // The active workbook is held separately from the list, so clearing the list alone would keep
    // it alive.
    m_activeWorkbook.reset();
    m_quit = true;
}

} // namespace workbook
