#include "workbook/automation/Application.h"

#include "workbook/automation/Address.h"
#include "workbook/automation/AutomationError.h"
#include "workbook/automation/Workbook.h"
#include "workbook/render/Fonts.h"

#include <algorithm>

namespace sheet {
namespace {

struct TestHooks {
    bool creationFails = false;
    int newWorkbookSheets = 3;
    std::vector<std::pair<QString, int>> failures;
};

TestHooks& hooks() {
    static TestHooks instance;
    return instance;
}

QString failedMethod(const QString& operation) {
    const qsizetype dot = operation.indexOf(u'.');
    return QStringLiteral("Method '%1' of object '%2' failed")
        .arg(operation.mid(dot + 1), operation.left(dot));
}

} // namespace

void Application::setCreationFailsForTests(bool fails) {
    hooks().creationFails = fails;
}

void Application::setNewWorkbookSheetCountForTests(int sheetCount) {
    hooks().newWorkbookSheets = sheetCount;
}

void Application::failOperationInNewInstancesForTests(const QString& operationName,
                                                      int succeedingCalls) {
    hooks().failures.emplace_back(operationName, succeedingCalls);
}

void Application::resetTestHooks() {
    hooks() = TestHooks{};
}

std::shared_ptr<Application> Application::create() {
    if (hooks().creationFails)
        throw AutomationError(QStringLiteral("ActiveX component can't create object: the "
                                             "spreadsheet application could not be started."));
    registerFontSubstitutions();
    std::shared_ptr<Application> app(new Application);
    app->m_newWorkbookSheets = hooks().newWorkbookSheets;
    for (const auto& [name, calls] : hooks().failures)
        app->failOperationForTests(name, calls);
    return app;
}

Application::Application() = default;

Application::~Application() {
    for (const auto& book : m_workbooks)
        book->markClosed();
}

void Application::failOperationForTests(const QString& operationName, int succeedingCalls) {
    m_failures[operationName] = Failure{succeedingCalls};
}

void Application::clearFailuresForTests() {
    m_failures.clear();
}

void Application::enter(const QString& operation) const {
    if (m_quit)
        throw AutomationError(
            QStringLiteral("Automation error: the object invoked has disconnected from its "
                           "clients (%1 was called after the application quit).")
                .arg(operation));
    auto it = m_failures.find(operation);
    if (it == m_failures.end())
        return;
    if (it->second.succeedingCalls > 0) {
        --it->second.succeedingCalls;
        return;
    }
    throw AutomationError(failedMethod(operation) + u'.');
}

std::shared_ptr<Workbook> Application::activeWorkbook(const QString& operation) const {
    enter(operation);
    if (!m_activeWorkbook)
        throw AutomationError(failedMethod(operation) + QStringLiteral(": no workbook is open."));
    return m_activeWorkbook;
}

void Application::adopt(const std::shared_ptr<Workbook>& book) {
    m_workbooks.push_back(book);
    m_activeWorkbook = book;
}

void Application::forget(const Workbook* book) {
    std::erase_if(m_workbooks, [book](const auto& b) { return b.get() == book; });
    if (m_activeWorkbook.get() == book)
        m_activeWorkbook = m_workbooks.empty() ? nullptr : m_workbooks.back();
}

QString Application::DefaultProperty() const {
    enter(QStringLiteral("Application.DefaultProperty"));
    return QStringLiteral("Microsoft Excel");
}

bool Application::ScreenUpdating() const {
    enter(QStringLiteral("Application.ScreenUpdating"));
    return m_screenUpdating;
}

void Application::SetScreenUpdating(bool on) {
    enter(QStringLiteral("Application.ScreenUpdating"));
    m_screenUpdating = on;
}

bool Application::DisplayAlerts() const {
    enter(QStringLiteral("Application.DisplayAlerts"));
    return m_displayAlerts;
}

void Application::SetDisplayAlerts(bool on) {
    enter(QStringLiteral("Application.DisplayAlerts"));
    m_displayAlerts = on;
}

bool Application::EnableEvents() const {
    enter(QStringLiteral("Application.EnableEvents"));
    return m_enableEvents;
}

void Application::SetEnableEvents(bool on) {
    enter(QStringLiteral("Application.EnableEvents"));
    m_enableEvents = on;
}

int Application::EnableCancelKey() const {
    enter(QStringLiteral("Application.EnableCancelKey"));
    return m_enableCancelKey;
}

void Application::SetEnableCancelKey(int mode) {
    enter(QStringLiteral("Application.EnableCancelKey"));
    if (mode != kCancelKeyDisabled && mode != kCancelKeyInterrupt && mode != kCancelKeyErrorHandler)
        throw AutomationError(
            QStringLiteral("Unable to set the EnableCancelKey property of the Application "
                           "class: %1 is not a cancel key mode.")
                .arg(mode));
    m_enableCancelKey = mode;
}

int Application::Cursor() const {
    enter(QStringLiteral("Application.Cursor"));
    return m_cursor;
}

void Application::SetCursor(int cursor) {
    enter(QStringLiteral("Application.Cursor"));
    if (cursor != kCursorDefault && cursor != kCursorNorthwestArrow && cursor != kCursorWait &&
        cursor != kCursorIBeam)
        throw AutomationError(QStringLiteral("Unable to set the Cursor property of the "
                                             "Application class: %1 is not a cursor.")
                                  .arg(cursor));
    m_cursor = cursor;
}

bool Application::Visible() const {
    enter(QStringLiteral("Application.Visible"));
    return m_visible;
}

void Application::SetVisible(bool on) {
    enter(QStringLiteral("Application.Visible"));
    m_visible = on;
}

WorkbookCollection Application::Workbooks() {
    enter(QStringLiteral("Application.Workbooks"));
    return WorkbookCollection(shared_from_this());
}

SheetCollection Application::Sheets() {
    return SheetCollection(activeWorkbook(QStringLiteral("Application.Sheets")));
}

sheet::Range Application::Cells() {
    const auto book = activeWorkbook(QStringLiteral("Application.Cells"));
    return sheet::Range(book, book->activeSheetId(), wholeSheet());
}

sheet::Range Application::Range(const QString& address) {
    const auto book = activeWorkbook(QStringLiteral("Application.Range"));
    return sheet::Range(book, book->activeSheetId(),
                        cellsAddress(address, QStringLiteral("_Application")));
}

sheet::Range Application::Rows(const QString& address) {
    const auto book = activeWorkbook(QStringLiteral("Application.Rows"));
    return sheet::Range(book, book->activeSheetId(),
                        rowsAddress(address, QStringLiteral("_Application")),
                        sheet::Range::Walk::Rows);
}

sheet::Range Application::Columns(const QString& address) {
    const auto book = activeWorkbook(QStringLiteral("Application.Columns"));
    return sheet::Range(book, book->activeSheetId(),
                        columnsAddress(address, QStringLiteral("_Application")),
                        sheet::Range::Walk::Columns);
}

sheet::Range Application::Selection() {
    const auto book = activeWorkbook(QStringLiteral("Application.Selection"));
    const WorksheetData& sheet = book->data().sheets.at(size_t(book->data().activeSheet));
    return sheet::Range(book, book->activeSheetId(), sheet.selection);
}

sheet::Range Application::ActiveCell() {
    const auto book = activeWorkbook(QStringLiteral("Application.ActiveCell"));
    const WorksheetData& sheet = book->data().sheets.at(size_t(book->data().activeSheet));
    return sheet::Range(book, book->activeSheetId(), CellRange{sheet.activeCell, sheet.activeCell});
}

Worksheet Application::ActiveSheet() {
    const auto book = activeWorkbook(QStringLiteral("Application.ActiveSheet"));
    return Worksheet(book, book->activeSheetId());
}

double Application::InchesToPoints(double inches) const {
    enter(QStringLiteral("Application.InchesToPoints"));
    return inches * 72.0;
}

void Application::Quit() {
    enter(QStringLiteral("Application.Quit"));
    for (const auto& book : m_workbooks)
        book->markClosed();
    m_workbooks.clear();
    m_activeWorkbook.reset();
    m_quit = true;
}

} // namespace sheet
