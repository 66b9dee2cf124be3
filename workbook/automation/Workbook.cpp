/*
 * Owns the data of one open workbook and controls access to it for the sheet and range objects.
 * Those objects hold a sheet id, because positions shift when a sheet is deleted; sheetIndex()
 * finds the current position. Operations enter first, which fails once the application is gone or
 * the workbook closed, then resolve the id, then touch the data.
 */
#include "workbook/automation/Workbook.h"

#include "core/SafeFile.h"
#include "workbook/automation/Application.h"
#include "workbook/automation/AutomationError.h"
#include "workbook/xls/XlsWriter.h"

#include <QFileInfo>

#include <algorithm>

namespace workbook {

Workbook::Workbook(std::weak_ptr<Application> application, WorkbookData data)
    : m_application(std::move(application)), m_data(std::move(data)) {
    // m_sheetIds must stay parallel to m_data.sheets. Ids come from a rising counter, so the id of
    // a deleted sheet never comes to mean another one.
    for (size_t i = 0; i < m_data.sheets.size(); ++i)
        m_sheetIds.push_back(m_nextSheetId++);
}

void Workbook::enter(Operation operation) const {
    // The locked pointer keeps the application alive until the checks are done.
    const auto app = m_application.lock();
    if (!app)
        throw AutomationError(
            QStringLiteral("Automation error: the object invoked has disconnected from its "
                           "clients (%1 was called after the application ended).")
                .arg(operationName(operation)));
    app->enter(operation);
    if (m_closed)
        throw AutomationError(
            QStringLiteral("Method '%1' failed: the workbook \"%2\" has been closed.")
                .arg(operationName(operation), m_fullName));
}

int Workbook::sheetIndex(int sheetId, Operation operation) const {
    const auto it = std::find(m_sheetIds.begin(), m_sheetIds.end(), sheetId);
    if (it == m_sheetIds.end())
        throw AutomationError(
            QStringLiteral("Method '%1' failed: the sheet it refers to has been deleted.")
                .arg(operationName(operation)));
    return int(it - m_sheetIds.begin());
}

WorksheetData& Workbook::sheetData(int sheetId, Operation operation) {
    enter(operation);
    return m_data.sheets[size_t(sheetIndex(sheetId, operation))];
}

void Workbook::removeSheet(int sheetId, Operation operation) {
    enter(operation);
    const int index = sheetIndex(sheetId, operation);
    if (sheetCount() == 1)
        throw AutomationError(QStringLiteral("Delete method of Worksheet class failed: a "
                                             "workbook must contain at least one sheet."));
    m_data.sheets.erase(m_data.sheets.begin() + index);
    m_sheetIds.erase(m_sheetIds.begin() + index);
    // sheetCount() is already the reduced number here. With three sheets and the last active (2),
    // deleting sheet 0 moves the active position to 1, and so does deleting sheet 2 itself.
    // Deleting an active middle sheet leaves the position, which now names the next sheet.
    if (m_data.activeSheet > index || m_data.activeSheet == sheetCount())
        --m_data.activeSheet;
}

void Workbook::activateSheet(int sheetId, Operation operation) {
    enter(operation);
    m_data.activeSheet = sheetIndex(sheetId, operation);
}

void Workbook::SaveAs(const QString& path) {
    enter(Operation::WorkbookSaveAs);
    if (path.trimmed().isEmpty())
        throw AutomationError(
            QStringLiteral("Method 'SaveAs' of object '_Workbook' failed: no file name given."));
    try {
        // An AutomationError passes through as it is; other exceptions are wrapped with the path.
        // The name changes only after the write has succeeded.
        core::writeReplacing(path, xls::writeWorkbook(m_data), 0600);
    } catch (const AutomationError&) {
        throw;
    } catch (const std::exception& e) {
        throw AutomationError(
            QStringLiteral("Method 'SaveAs' of object '_Workbook' failed: \"%1\" could not be "
                           "saved. %2")
                .arg(path, QString::fromStdString(e.what())));
    }
    m_fullName = QFileInfo(path).absoluteFilePath();
}

// Saves nothing. A second Close() is refused by enter().
void Workbook::Close() {
    enter(Operation::WorkbookClose);
    m_closed = true;
    if (const auto app = m_application.lock())
        app->forget(this);
}

Worksheet Workbook::ActiveSheet() {
    enter(Operation::WorkbookActiveSheet);
    // shared_from_this() needs the workbook to be owned by a shared_ptr, as those made by
    // WorkbookCollection are.
    return Worksheet(shared_from_this(), m_sheetIds.at(size_t(m_data.activeSheet)));
}

SheetCollection Workbook::Sheets() {
    enter(Operation::WorkbookSheets);
    return SheetCollection(shared_from_this());
}

QString Workbook::FullName() const {
    enter(Operation::WorkbookFullName);
    return m_fullName;
}

} // namespace workbook
