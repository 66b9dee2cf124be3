#include "report/SheetExport.h"

#include "core/SettingsStore.h"
#include "phonelist/PhoneList.h"
#include "phonelist/PhoneListStore.h"
#include "phonelist/PhoneListTable.h"
#include "phonelist/SheetTitle.h"
#include "report/ExportFile.h"
#include "report/PagePainter.h"
#include "report/PhoneListReport.h"
#include "report/SheetPrinting.h"
#include "report/WorkbookFiles.h"
#include "workbook/automation/Application.h"
#include "workbook/automation/Workbook.h"

#include <QDateTime>
#include <QFileInfo>

#include <stdexcept>

namespace sheetexport {
namespace report = phonelistreport;

namespace {

std::unique_ptr<RecordSet> tableOf(const std::vector<SheetRow>& rows) {
    std::unique_ptr<RecordSet> table = phonelist::createPhoneListTable();
    for (const SheetRow& row : rows) {
        table->AddNew();
        for (int field = 0; field < phonelist::kColumnCount; ++field)
            table->Fields(field).SetValue(row[size_t(field)]);
        table->Update();
    }
    if (!rows.empty())
        table->MoveFirst();
    return table;
}

enum class Format { Workbook, Pdf, Unknown };

Format formatOf(const QString& file) {
    if (workbookfiles::formatOf(file) != workbookfiles::Format::Unknown)
        return Format::Workbook;
    if (file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        return Format::Pdf;
    return Format::Unknown;
}

} // namespace

sheet::Worksheet BuiltSheet::sheet() const {
    return workbook->ActiveSheet();
}

std::vector<SheetRow> rowsOf(const RecordSet& table) {
    std::vector<SheetRow> rows(size_t(table.RecordCount()));
    for (int position = 0; position < table.RecordCount(); ++position) {
        for (int field = 0; field < phonelist::kColumnCount; ++field)
            rows[size_t(position)][size_t(field)] = table.ValueAt(position, field);
    }
    return rows;
}

SheetContent storedContent(settings::Store& store, const phonelist::PhoneList& list) {
    return {rowsOf(list.table()), phonelist::readSheetTitle(store),
            phonelist::lastUpdated(store, list,
                                   phonelist::lastUpdatedText(QDateTime::currentDateTime()))};
}

BuiltSheet buildSheet(const sheet::Engine& engine, const SheetContent& content,
                      const paperlayout::PaperSettings& paper) {
    const std::unique_ptr<RecordSet> table = tableOf(content.rows);
    // The build lets its instance go as it ends; the built sheet keeps its own reference.
    report::SheetBuild build;
    build.start(engine);
    sheet::Application& xl = build.application();
    BuiltSheet built{xl.shared_from_this(), nullptr};
    xl.SetScreenUpdating(false);
    xl.SetDisplayAlerts(false);
    xl.SetEnableEvents(false);
    xl.SetEnableCancelKey(sheet::kCancelKeyDisabled);
    xl.SetCursor(sheet::kCursorWait);
    built.workbook = xl.Workbooks().Add();
    for (int extra = xl.Sheets().Count() - 1; extra > 0; --extra)
        xl.Sheets().Item(2).Delete();
    xl.Sheets().Item(xl.Sheets().Count()).SetName(QStringLiteral("Phone List"));
    build.layoutSheet(*table, content.title, content.lastUpdated, paper);
    xl.Sheets().Item(1).Select();
    xl.Range(QStringLiteral("B6")).Select();
    xl.SetVisible(false);
    xl.SetCursor(sheet::kCursorDefault);
    xl.SetScreenUpdating(true);
    xl.SetDisplayAlerts(true);
    xl.SetEnableEvents(true);
    xl.SetEnableCancelKey(sheet::kCancelKeyInterrupt);
    return built;
}

QString exportSheet(const sheet::Engine& engine, const SheetContent& content, const QString& file,
                    const paperlayout::PaperSettings& paper, QString* warning) {
    const auto failure = [&file](const QString& reason) {
        return QStringLiteral("Cannot export to \"%1\": %2").arg(file, reason.simplified());
    };
    const Format format = formatOf(file);
    if (format == Format::Unknown)
        return failure(QStringLiteral("the file name must end in .xls, .xlsx, .ods or .pdf."));
    const QString folder = QFileInfo(file).absolutePath();
    if (!QFileInfo(folder).isDir())
        return failure(QStringLiteral("the folder \"%1\" does not exist.").arg(folder));
    try {
        const BuiltSheet built = buildSheet(engine, content, paper);
        if (format == Format::Workbook)
            workbookfiles::writeWorkbookFile(built.workbook->data(), file);
        else
            exportfile::writeTarget(file, sheetprinting::sheetPdf(built.sheet(), paper));
        if (format == Format::Pdf && warning) {
            if (const auto points = paperlayout::unreadableTextPoints(built.sheet(), paper))
                *warning = paperlayout::unreadableTextWarning(*points);
        }
    } catch (const std::exception& e) {
        return failure(QString::fromStdString(e.what()));
    }
    return QString();
}

} // namespace sheetexport
