#pragma once

#include "workbook/automation/Operation.h"
#include "workbook/automation/SheetCollection.h"
#include "workbook/automation/Worksheet.h"
#include "workbook/model/SheetModel.h"
#include "workbook/render/TextMetrics.h"

#include <QString>

#include <memory>
#include <vector>

namespace workbook {

class Application;

// One open workbook of an instance. Sheets and ranges taken from it refer to it; once it is
// closed or its instance has quit they refuse every call.
class Workbook : public std::enable_shared_from_this<Workbook> {
public:
    Workbook(std::weak_ptr<Application> application, WorkbookData data);

    // Writes the workbook as an .xls file. An existing file at path is replaced only by a
    // complete new one (temporary file in the same folder, then a rename).
    void SaveAs(const QString& path);
    void Close();
    Worksheet ActiveSheet();
    SheetCollection Sheets();
    QString FullName() const; // the path last saved to or opened from, else "BookN"
    bool isClosed() const { return m_closed; }

    // The plain data, for the file writer, the renderer and tests.
    const WorkbookData& data() const { return m_data; }
    WorkbookData& data() { return m_data; }

    // Engine side. enter() checks that the workbook may be used for operation (once per
    // operation: it counts the calls test failures wait for); sheetData() enters and returns
    // the data of the sheet with that identity. Both throw AutomationError.
    void enter(Operation operation) const;
    WorksheetData& sheetData(int sheetId, Operation operation);
    // 0-based position of a sheet, without entering; throws when it has been deleted.
    int sheetIndex(int sheetId, Operation operation) const;
    int activeSheetId() const { return m_sheetIds.at(size_t(m_data.activeSheet)); }
    int sheetIdAt(int index) const { return m_sheetIds.at(size_t(index)); }
    int sheetCount() const { return int(m_data.sheets.size()); }
    void removeSheet(int sheetId, Operation operation);
    void activateSheet(int sheetId, Operation operation);
    void setFullName(const QString& name) { m_fullName = name; }
    // The fonts text is measured with, kept while the workbook lives.
    FontCache& fonts() { return m_fonts; }

private:
    friend class Application;
    void markClosed() { m_closed = true; }

    std::weak_ptr<Application> m_application;
    WorkbookData m_data;
    std::vector<int> m_sheetIds; // stable identities, parallel to m_data.sheets
    int m_nextSheetId = 1;
    bool m_closed = false;
    QString m_fullName;
    FontCache m_fonts;
};

} // namespace workbook
