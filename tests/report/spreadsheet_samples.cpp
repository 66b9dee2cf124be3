/*
 * Produces sample workbooks and a description of their expected content for checking by other
 * programs. main prepares Qt to run without a display and passes the output folder to
 * writeSamples, which builds each list once and writes the same workbook data in three formats.
 * The manifest is collected along the way and written last, so a run that fails on a workbook does
 * not write one. The exit status is 0 on success, 1 when building or writing fails and 2 for wrong
 * arguments.
 */
#include "phonelist/store/SheetTitle.h"
#include "report/files/SheetExport.h"
#include "report/paper/PaperSettings.h"
#include "tests/support/PhoneListFixture.h"
#include "workbook/automation/Engine.h"
#include "workbook/automation/Workbook.h"
#include "workbook/ods/OdsWriter.h"
#include "workbook/xls/XlsWriter.h"
#include "workbook/xlsx/XlsxWriter.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <cstdio>

// Builds the telephone list sheet of a few lists and writes each as .xls, .xlsx and .ods into
// the folder given as the only argument, with manifest.json saying what each must hold: the
// rows' texts and the row heights the layout fitted. The independent readers check the files.
namespace {

using tests::Row;

// Adds two rows whose blanks, tabs, line breaks and escape-like text a writer could lose or alter.
std::vector<Row> listWithBlanks() {
    std::vector<Row> rows = tests::realisticRows();
    rows.push_back({QStringLiteral("Anne "), QStringLiteral("  two  leading"),
                    QStringLiteral("tab\there\t"), QStringLiteral(" 555-0199"),
                    QStringLiteral("a  b   c"), QStringLiteral("\tx \n y "), QStringLiteral(" "),
                    QStringLiteral("line\nbreak")});
    rows.push_back({QStringLiteral("_x0041_ typed"), QStringLiteral("cr\r\nlf\r"), QString(),
                    QString(), QString(), QString(), QString(), QString()});
    return rows;
}

// Replaces an existing file but does not create the folder. A failed open and a short write both
// give false.
bool write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool writeSamples(const QString& output) {
    struct Sample {
        QString name;
        std::vector<Row> rows;
        report::PaperSettings paper;
    };
    // Empty braces mean the default paper settings; only the last sample sets another layout. The
    // long one pairs a line count row with a text row made for 10000.
    const Sample samples[] = {
        {QStringLiteral("reference"), listWithBlanks(), {}},
        {QStringLiteral("long"),
         {tests::lineCountRows().front().first, tests::longTextRow(10000)},
         {}},
        {QStringLiteral("pages"), tests::realisticRows(), {report::Layout::Pages}},
    };
    // Fetched once, so that the sheets and the manifest carry the same text.
    const QString lastUpdated = tests::referenceLastUpdated();
    QJsonArray manifest;
    for (const auto& [name, rows, paper] : samples) {
        const report::BuiltSheet built = report::buildSheet(
            workbook::Engine(),
            {tests::plainRows(rows), phonelist::defaultSheetTitle(), lastUpdated}, paper);
        // A reference into the built workbook, which must therefore live until the heights below
        // have been read.
        const workbook::WorkbookData& data = built.workbook->data();
        const QString base = output + '/' + name;
        // Stops at the first format that fails, so files already written for this sample stay in
        // the folder.
        if (!write(base + QStringLiteral(".xls"), workbook::xls::writeWorkbook(data)) ||
            !write(base + QStringLiteral(".xlsx"), workbook::xlsx::writeWorkbook(data, output)) ||
            !write(base + QStringLiteral(".ods"), workbook::ods::writeWorkbook(data))) {
            std::fprintf(stderr, "cannot write the %s samples\n", qPrintable(name));
            return false;
        }
        QJsonObject heights;
        // JSON keys are strings, so the sheet's row numbers are written as text. Rows without an
        // entry in the sheet data are not listed.
        for (const auto& [row, info] : data.sheets.front().rows)
            heights[QString::number(row)] = info.height;
        QJsonObject entry;
        entry[QStringLiteral("name")] = name;
        entry[QStringLiteral("layout")] = report::nameOf(paper.layout);
        entry[QStringLiteral("last_updated")] = lastUpdated;
        // Takes the rows as given, before plainRows, which feeds the sheet.
        entry[QStringLiteral("rows")] = tests::rowsJson(rows);
        entry[QStringLiteral("heights")] = heights;
        manifest.append(entry);
    }
    return write(output + QStringLiteral("/manifest.json"), QJsonDocument(manifest).toJson());
}

} // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform plugin when constructed. A platform
    // already set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Keeps default locale formatting of numbers and dates the same on each machine.
    QLocale::setDefault(QLocale::c());
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    try {
        return writeSamples(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
}
