/*
 * Produces the telephone list as a file without a window. A file name is first sorted into
 * workbook, PDF or neither, and a bad name or a missing folder is answered with a text before the
 * engine is used. After that buildSheet lays out the content, and the open workbook is either
 * written from its data or drawn as PDF pages. Errors from these steps come back as the returned
 * text, not as exceptions.
 */
#include "report/files/SheetExport.h"

#include "core/ExportFile.h"
#include "core/SettingsStore.h"
#include "phonelist/model/PhoneList.h"
#include "phonelist/store/PhoneListStore.h"
#include "phonelist/store/SheetTitle.h"
#include "report/files/WorkbookFiles.h"
#include "report/paper/PagePainter.h"
#include "report/paper/SheetPrinting.h"
#include "report/sheet/SheetBuilder.h"
#include "workbook/automation/Application.h"
#include "workbook/automation/Workbook.h"

#include <QDateTime>
#include <QFileInfo>

#include <stdexcept>

namespace report {

namespace {

enum class ExportFormat { Workbook, Pdf, Unknown };

// The workbook writer's own list of endings decides first, so a format it learns is accepted here
// too.
ExportFormat exportFormatOf(const QString& file) {
    if (report::formatOf(file) != report::Format::Unknown)
        return ExportFormat::Workbook;
    if (file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        return ExportFormat::Pdf;
    return ExportFormat::Unknown;
}

} // namespace

workbook::Worksheet BuiltSheet::sheet() const {
    return workbook->ActiveSheet();
}

SheetContent storedContent(core::Store& store, const phonelist::PhoneList& list) {
    return {list.rows(), phonelist::readSheetTitle(store),
            phonelist::lastUpdated(store, list,
                                   phonelist::lastUpdatedText(QDateTime::currentDateTime()))};
}

BuiltSheet buildSheet(const workbook::Engine& engine, const SheetContent& content,
                      const report::PaperSettings& paper) {
    // The builder lets its instance go as it ends; the built sheet keeps its own reference.
    report::SheetBuilder builder;
    // Members are destroyed in reverse order, so the workbook is let go before the application it
    // belongs to.
    BuiltSheet built;
    built.workbook = builder.build(engine, content.rows, content.title, content.lastUpdated, paper);
    // Must follow build(): the builder gets its engine there and has no instance to share earlier.
    built.application = builder.application().shared_from_this();
    return built;
}

QString exportSheet(const workbook::Engine& engine, const SheetContent& content,
                    const QString& file, const report::PaperSettings& paper, QString* warning) {
    const auto failure = [&file](const QString& reason) {
        // The reason may be an engine error of several lines; simplified() makes it one.
        return QStringLiteral("Cannot export to \"%1\": %2").arg(file, reason.simplified());
    };
    const ExportFormat format = exportFormatOf(file);
    if (format == ExportFormat::Unknown)
        return failure(QStringLiteral("the file name must end in .xls, .xlsx, .ods or .pdf."));
    // A bare name such as "list.pdf" resolves to the current directory, so it passes the folder
    // check.
    const QString folder = QFileInfo(file).absolutePath();
    if (!QFileInfo(folder).isDir())
        return failure(QStringLiteral("the folder \"%1\" does not exist.").arg(folder));
    try {
        const BuiltSheet built = buildSheet(engine, content, paper);
        if (format == ExportFormat::Workbook)
            report::writeWorkbookFile(built.workbook->data(), file);
        else
            core::writeTarget(file, report::sheetPdf(built.sheet(), paper));
        // Workbooks are not checked, as the warning is about the printed size of text on the PDF's
        // paper.
        if (format == ExportFormat::Pdf && warning) {
            if (const auto points = report::unreadableTextPoints(built.sheet(), paper))
                *warning = report::unreadableTextWarning(*points);
        }
    } catch (const std::exception& e) {
        return failure(QString::fromStdString(e.what()));
    }
    return QString();
}

} // namespace report
