/*
 * Builds the telephone list sheet in an engine instance of its own and exports it as a workbook or
 * a PDF. exportSheet settles the format from the file name and checks the folder before it starts
 * an instance, then goes through buildSheet to the matching writer. storedContent gathers rows and
 * texts in the form those two take. The built sheet holds instance and workbook together, so both
 * last until the file is written.
 */
#include "report/SheetExport.h"

#include "core/SettingsStore.h"
#include "phonelist/PhoneList.h"
#include "phonelist/PhoneListStore.h"
#include "phonelist/SheetTitle.h"
#include "report/ExportFile.h"
#include "report/PagePainter.h"
#include "report/SheetBuilder.h"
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

enum class Format { Workbook, Pdf, Unknown };

// The workbook endings are tried first; .pdf is matched in any letter case, so "LIST.PDF" is a
// PDF.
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

SheetContent storedContent(settings::Store& store, const phonelist::PhoneList& list) {
    return {list.rows(), phonelist::readSheetTitle(store),
            phonelist::lastUpdated(store, list,
                                   phonelist::lastUpdatedText(QDateTime::currentDateTime()))};
}

BuiltSheet buildSheet(const sheet::Engine& engine, const SheetContent& content,
                      const paperlayout::PaperSettings& paper) {
    // The builder lets its instance go as it ends; the built sheet keeps its own reference.
    report::SheetBuilder builder;
    BuiltSheet built;
    built.workbook = builder.build(engine, content.rows, content.title, content.lastUpdated, paper);
    // application() gives a reference, so shared_from_this is what makes the built sheet an owner.
    built.application = builder.application().shared_from_this();
    return built;
}

QString exportSheet(const sheet::Engine& engine, const SheetContent& content, const QString& file,
                    const paperlayout::PaperSettings& paper, QString* warning) {
    const auto failure = [&file](const QString& reason) {
        // Both texts go in by one arg call, so a "%2" inside a file name is not taken for a
        // placeholder. simplified() folds line breaks into spaces and keeps the message on one
        // line.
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
        // Runs after the file is written, so a warning never holds back the PDF; without one,
        // *warning keeps its old value.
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
