#include "core/Dialogs.h"
#include "core/Services.h"
#include "core/SettingsStore.h"
#include "phonelist/model/PhoneList.h"
#include "report/sheet/PhoneListReport.h"
#include "report/sheet/WorkbookNameDraw.h"
#include "tests/support/PhoneListFixture.h"
#include "workbook/automation/Engine.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTemporaryDir>

#include <cstdio>

// Runs the generation for a few phone lists and leaves each working workbook in the folder
// given as the only argument, with manifest.json describing what each one must hold. The
// independent readers check the files against the manifest.
namespace {

using tests::Row;

// Any box shown during a run is an error report: the sample is then unusable.
class FailingDialogs : public core::DialogSeam {
public:
    int messageBox(const QString& text, int style, const QString& caption) override {
        std::fprintf(stderr, "unexpected box \"%s\": %s\n", qPrintable(caption), qPrintable(text));
        ++shown;
        return core::Ok;
    }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    int shown = 0;
};

// Writes each sample's workbook and the manifest, each run on these services; false when one
// could not be made.
bool writeSamples(const QString& output, const core::Services& services) {
    const std::vector<std::pair<QString, std::vector<Row>>> samples = {
        {QStringLiteral("empty"), {}},
        {QStringLiteral("one"), {tests::awkwardRow()}},
        {QStringLiteral("thirty-empty"), tests::emptyRows(30)},
        {QStringLiteral("forty"), tests::realisticRows()},
        {QStringLiteral("lines"), {}},
        {QStringLiteral("long"), {tests::lineCountRows().front().first, tests::longTextRow(10000)}},
        {QStringLiteral("pages"), tests::sampleListRows(120)},
    };
    // The least fitted height of each row of the "lines" sample, in points.
    QJsonArray lineHeights;
    std::vector<Row> lineRows;
    for (const auto& [row, points] : tests::lineCountRows()) {
        lineRows.push_back(row);
        lineHeights.append(points);
    }
    const QString lastUpdated = tests::referenceLastUpdated();
    services.store->saveSetting(QStringLiteral("Last Updated"), lastUpdated);

    QJsonArray manifest;
    for (const auto& [name, listed] : samples) {
        const std::vector<Row>& rows = name == QStringLiteral("lines") ? lineRows : listed;
        // One sample is laid out for pages at full size with the columns fitted to it.
        const bool pages = name == QStringLiteral("pages");
        services.store->saveSettings(
            {{QStringLiteral("PaperLayout"), pages ? QStringLiteral("pages") : QString()},
             {QStringLiteral("PaperColumns"), pages ? QStringLiteral("fitted") : QString()}});
        tests::TemporaryFolder temp;
        tests::RecordingWindows windows;
        phonelist::PhoneList list;
        tests::installTable(list, rows);
        report::NameDraw draw(core::system());
        report::generate(workbook::Engine(), list, windows.ports(), draw, services);
        const QString made = windows.preview().excelFile();
        const QString target = output + '/' + name + QStringLiteral(".xls");
        QFile::remove(target);
        if (made.isEmpty() || !QFile::copy(made, target)) {
            std::fprintf(stderr, "no workbook for %s\n", qPrintable(name));
            return false;
        }
        QJsonObject entry;
        entry[QStringLiteral("file")] = QFileInfo(target).fileName();
        entry[QStringLiteral("last_updated")] = lastUpdated;
        entry[QStringLiteral("rows")] = tests::rowsJson(rows);
        if (name == QStringLiteral("lines"))
            entry[QStringLiteral("least_heights")] = lineHeights;
        if (name == QStringLiteral("long"))
            entry[QStringLiteral("least_heights")] = QJsonArray{12.75, 409.5};
        if (pages)
            entry[QStringLiteral("layout")] = QStringLiteral("pages");
        manifest.append(entry);
    }
    QFile file(output + QStringLiteral("/manifest.json"));
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(manifest).toJson()) >= 0;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale::c());
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    QTemporaryDir settingsFolder;
    FailingDialogs dialogs;
    core::Services services = core::system();
    services.store = std::make_shared<core::Store>(settingsFolder.path());
    services.dialogs = dialogs;
    bool written = false;
    try {
        written = writeSamples(QString::fromLocal8Bit(argv[1]), services);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
    }
    return written && dialogs.shown == 0 ? 0 : 1;
}
