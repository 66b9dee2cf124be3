/*
 * Creates, opens and lists the workbooks of one application. Add() and Open() take the same path:
 * enter the application, build the complete data, wrap it in a Workbook, name it and pass it to
 * adopt(). A failure while the data is built therefore never reaches the application's list, which
 * Count() and Item() read directly.
 */
#include "workbook/automation/WorkbookCollection.h"

#include "core/SafeFile.h"
#include "workbook/automation/Application.h"
#include "workbook/automation/AutomationError.h"
#include "workbook/automation/Workbook.h"
#include "workbook/xls/XlsReader.h"

#include <QFileInfo>

namespace workbook {

WorkbookCollection::WorkbookCollection(std::shared_ptr<Application> application)
    : m_application(std::move(application)) {}

std::shared_ptr<Workbook> WorkbookCollection::Add() {
    // Leaves entering to the overload, so that one call is not entered twice.
    return Add(m_application->m_newWorkbookSheets);
}

std::shared_ptr<Workbook> WorkbookCollection::Add(int sheetCount) {
    m_application->enter(Operation::WorkbooksAdd);
    if (sheetCount < 1 || sheetCount > 255)
        throw AutomationError(QStringLiteral("Method 'Add' of object 'Workbooks' failed: a "
                                             "workbook has 1 to 255 sheets, not %1.")
                                  .arg(sheetCount));
    WorkbookData data;
    for (int i = 1; i <= sheetCount; ++i) {
        WorksheetData sheet;
        sheet.name = QStringLiteral("Sheet%1").arg(i);
        data.sheets.push_back(std::move(sheet));
    }
    auto book = std::make_shared<Workbook>(m_application, std::move(data));
    // The number is raised only once the sheet count has been accepted, so a refused call uses up
    // no name.
    book->setFullName(QStringLiteral("Book%1").arg(++m_application->m_booksMade));
    m_application->adopt(book);
    return book;
}

std::shared_ptr<Workbook> WorkbookCollection::Open(const QString& path) {
    m_application->enter(Operation::WorkbooksOpen);
    WorkbookData data;
    // Failures to read the file and to parse it both end up as one error that names the path.
    try {
        data = xls::readWorkbook(core::readAll(path));
    } catch (const std::exception& e) {
        throw AutomationError(
            QStringLiteral("Method 'Open' of object 'Workbooks' failed: \"%1\" could not be "
                           "opened. %2")
                .arg(path, QString::fromStdString(e.what())));
    }
    // A workbook needs at least one sheet, since ActiveSheet() looks one up; removeSheet() keeps
    // the same rule.
    if (data.sheets.empty())
        throw AutomationError(QStringLiteral("Method 'Open' of object 'Workbooks' failed: "
                                             "\"%1\" holds no sheet.")
                                  .arg(path));
    // The position comes from the file and may lie outside the list: position 5 in a file of two
    // sheets becomes 0, the first sheet.
    if (data.activeSheet < 0 || data.activeSheet >= int(data.sheets.size()))
        data.activeSheet = 0;
    auto book = std::make_shared<Workbook>(m_application, std::move(data));
    book->setFullName(QFileInfo(path).absoluteFilePath());
    m_application->adopt(book);
    return book;
}

int WorkbookCollection::Count() const {
    m_application->enter(Operation::WorkbooksCount);
    return int(m_application->m_workbooks.size());
}

std::shared_ptr<Workbook> WorkbookCollection::Item(int index) const {
    m_application->enter(Operation::WorkbooksItem);
    const int count = int(m_application->m_workbooks.size());
    // With no workbook open the count is 0, so any index is refused.
    if (index < 1 || index > count)
        throw AutomationError(
            QStringLiteral("Subscript out of range: there is no workbook %1 (%2 are open).")
                .arg(index)
                .arg(count));
    return m_application->m_workbooks[size_t(index - 1)];
}

} // namespace workbook
