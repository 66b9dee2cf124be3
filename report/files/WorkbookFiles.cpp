/*
 * Picks a spreadsheet writer by the file name's extension and puts the finished bytes under that
 * name. formatOf makes the choice for writeWorkbookFile, and convertWorkbook reads .xls bytes into
 * the workbook model before taking the same path. Failures reach the caller as exceptions.
 */
#include "report/files/WorkbookFiles.h"

#include "core/ExportFile.h"
#include "workbook/ods/OdsWriter.h"
#include "workbook/xls/XlsReader.h"
#include "workbook/xls/XlsWriter.h"
#include "workbook/xlsx/XlsxWriter.h"

#include <QFileInfo>

#include <stdexcept>

namespace report {

Format formatOf(const QString& file) {
    // Just the part after the last dot counts: "list.XLS" is Xls, while "list.xls.bak" is Unknown.
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix == QStringLiteral("xls"))
        return Format::Xls;
    if (suffix == QStringLiteral("xlsx"))
        return Format::Xlsx;
    if (suffix == QStringLiteral("ods"))
        return Format::Ods;
    return Format::Unknown;
}

QString newerFormatFilters() {
    return QStringLiteral("Excel Workbook (*.xlsx)|*.xlsx|"
                          "OpenDocument Spreadsheet (*.ods)|*.ods|");
}

void writeWorkbookFile(const workbook::WorkbookData& workbook, const QString& file) {
    // Each writer returns before writeTarget is called, so a workbook that cannot be written in
    // the format never touches the target.
    switch (formatOf(file)) {
    case Format::Xls:
        core::writeTarget(file, workbook::xls::writeWorkbook(workbook));
        return;
    case Format::Xlsx:
        // The library's own file goes into a private folder beside the target, so it is
        // written on the disk the target is on.
        core::writeTarget(file,
                          workbook::xlsx::writeWorkbook(workbook, QFileInfo(file).absolutePath()));
        return;
    case Format::Ods:
        core::writeTarget(file, workbook::ods::writeWorkbook(workbook));
        return;
    case Format::Unknown:
        break;
    }
    throw std::runtime_error(
        QStringLiteral("Cannot write \"%1\": the name must end in .xls, .xlsx or .ods.")
            .arg(file)
            .toStdString());
}

void convertWorkbook(const QByteArray& xlsBytes, const QString& source, const QString& file) {
    workbook::WorkbookData workbook;
    // The try covers reading alone; errors from writing keep their own message, which is about the
    // target and not the source.
    try {
        workbook = workbook::xls::readWorkbook(xlsBytes);
    } catch (const std::exception& e) {
        throw std::runtime_error(QStringLiteral("The workbook \"%1\" cannot be read: %2")
                                     .arg(source, QString::fromStdString(e.what()))
                                     .toStdString());
    }
    writeWorkbookFile(workbook, file);
}

} // namespace report
