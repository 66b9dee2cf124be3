/*
 * Feeds stored fuzzer inputs to the workbook, snapshot, spreadsheet, settings and INI readers. For
 * the first three an input may either be read or be refused with a std::runtime_error that has a
 * text; another kind of exception fails the test. These tests also count the inputs that were
 * read, so a reader that refuses everything does not pass. The settings and INI tests allow no
 * refusal and check the loaded rows or the round trip instead.
 */
#include "core/SettingsStore.h"
#include "fuzz/IniRoundTrip.h"
#include "fuzz/SpreadsheetPackages.h"
#include "phonelist/model/PhoneList.h"
#include "phonelist/model/PhoneListTable.h"
#include "phonelist/store/PhoneListStore.h"
#include "report/files/SpreadsheetImport.h"
#include "tests/support/FuzzInputs.h"
#include "tests/support/TestEnvironment.h"
#include "workbook/ods/OdsReader.h"
#include "workbook/render/SnapshotFile.h"
#include "workbook/render/SnapshotPainter.h"
#include "workbook/xls/CompoundDocument.h"
#include "workbook/xls/XlsReader.h"
#include "workbook/xlsx/XlsxReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The fuzzers' inputs, replayed the way the fuzz targets feed them.
using tests::fuzzInputs;

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. If the file does
// not open, the failure is recorded and the caller gets an empty array.
QByteArray read(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

TEST(FuzzReplay, WorkbookInputsReadOrAreRefused) {
    const QStringList inputs = fuzzInputs("xls_reader");
    // Without this an empty input folder would be reported only as too few readable inputs.
    ASSERT_FALSE(inputs.isEmpty());
    int readable = 0;
    for (const QString& path : inputs) {
        const QByteArray data = read(path);
        // The first byte is a selector and not part of the workbook, so an empty input has nothing
        // to select with and data[0] would be out of range.
        if (data.isEmpty())
            continue;
        const QByteArray rest = data.mid(1);
        try {
            // The selector's lowest bit decides the route: 0x31 is odd, so the rest goes through
            // packWorkbookStream first, while 0x30 is even and the rest is read as it stands.
            // Packing happens inside the try, so a runtime_error from it counts as a refusal too.
            const QByteArray file = (data[0] & 1) ? workbook::xls::packWorkbookStream(rest) : rest;
            const workbook::WorkbookData workbook = workbook::xls::readWorkbook(file);
            EXPECT_FALSE(workbook.sheets.empty()) << path.toStdString();
            ++readable;
        } catch (const std::runtime_error& e) {
            // A refusal has to say something, since its text is what a caller can show.
            EXPECT_STRNE(e.what(), "") << path.toStdString();
        }
    }
    EXPECT_GE(readable, 2); // the two seeds are sound workbooks
}

TEST(FuzzReplay, SheetPictureInputsPaintOrAreRefused) {
    const QStringList inputs = fuzzInputs("snapshot_reader");
    ASSERT_FALSE(inputs.isEmpty());
    int readable = 0;
    for (const QString& path : inputs) {
        try {
            const auto snapshot =
                std::make_shared<workbook::SheetSnapshot>(workbook::readSnapshot(read(path)));
            // The pixels are never looked at; painting only has to finish. The painter is declared
            // after the image and so is destroyed before it, also when paint throws, as QPainter
            // requires of its device.
            QImage image(64, 48, QImage::Format_ARGB32_Premultiplied);
            QPainter painter(&image);
            workbook::SnapshotPainter(snapshot).paint(painter, QRectF(0, 0, 64, 48));
            ++readable;
        } catch (const std::runtime_error& e) {
            EXPECT_STRNE(e.what(), "") << path.toStdString();
        }
    }
    EXPECT_GE(readable, 1); // the seed is a sound picture, written by hand from the format
}

// Each seed reads as a spreadsheet whose sheet has a header row; any other input is refused.
TEST(FuzzReplay, SpreadsheetInputsReadOrAreRefused) {
    // Each entry pairs the function that turns raw fuzzer bytes into a package with the reader for
    // that package, so one loop serves both formats.
    const struct {
        const char* target;
        QByteArray (*file)(const QByteArray&);
        std::vector<workbook::ShownSheet> (*read)(const QByteArray&);
    } readers[] = {{"xlsx_reader", fuzz::xlsxInput, workbook::xlsx::readShownSheets},
                   {"ods_reader", fuzz::odsInput, workbook::ods::readShownSheets}};
    for (const auto& reader : readers) {
        const QStringList inputs = fuzzInputs(QString::fromLatin1(reader.target));
        ASSERT_FALSE(inputs.isEmpty()) << reader.target;
        int readable = 0;
        for (const QString& path : inputs) {
            try {
                // The rows are dropped; what counts is that contactsOfSheets accepts the sheets.
                // If it throws a runtime_error, the input counts as refused.
                report::contactsOfSheets(reader.read(reader.file(read(path))));
                ++readable;
            } catch (const std::runtime_error& e) {
                EXPECT_STRNE(e.what(), "") << path.toStdString();
            }
        }
        EXPECT_GE(readable, 2) << reader.target; // the seeds are sound spreadsheets
    }
}

TEST(FuzzReplay, SettingsInputsLoadWithinTheRowLimit) {
    const QStringList inputs = fuzzInputs("settings_store");
    ASSERT_FALSE(inputs.isEmpty());
    for (const QString& path : inputs) {
        // A new environment for each input, so rows or settings from one file cannot show up in
        // the next.
        tests::FreshEnvironment env;
        QDir().mkpath(QFileInfo(env.settingsFile()).absolutePath());
        // QFile::copy does not overwrite an existing file, so any file already at the target has
        // to go first.
        QFile::remove(env.settingsFile());
        ASSERT_TRUE(QFile::copy(path, env.settingsFile()));
        phonelist::PhoneList list;
        // Stands outside any try: damaged settings must still load, and an exception here fails
        // the test.
        phonelist::loadPhoneList(env.store(), list);
        EXPECT_LE(list.table().RecordCount(), phonelist::kMaxRows) << path.toStdString();
    }
}

TEST(FuzzReplay, IniReaderInputsComeBackWholeFromTheirWriting) {
    const QStringList inputs = fuzzInputs("ini_reader");
    ASSERT_GE(inputs.size(), 2);
    for (const QString& path : inputs) {
        const QByteArray bytes = read(path);
        // Tries a cut at the start, after a third and at the end: for 10 bytes at 0, 3 and 10. For
        // an empty input all three are 0. The explicit qsizetype gives the list's elements one
        // common type.
        for (const qsizetype cut : {qsizetype(0), bytes.size() / 3, bytes.size()})
            EXPECT_TRUE(fuzz::holds(bytes, cut)) << path.toStdString() << " cut at " << cut;
    }
}

TEST(FuzzReplay, RealisticSettingsSeedLoadsItsRows) {
    tests::FreshEnvironment env;
    QDir().mkpath(QFileInfo(env.settingsFile()).absolutePath());
    ASSERT_TRUE(QFile::copy(tests::sourcePath("fuzz/seeds/settings_store/realistic.ini"),
                            env.settingsFile()));
    phonelist::PhoneList list;
    phonelist::loadPhoneList(env.store(), list);
    phonelist::RecordSet& table = list.table();
    // Fatal on a wrong count, because the cells read next need the row to exist.
    ASSERT_EQ(table.RecordCount(), 3);
    EXPECT_EQ(table.ValueAt(0, 0), QString("Ibrahim"));
    // The comma belongs to the value and must not split it or cut it short.
    EXPECT_EQ(table.ValueAt(0, 1), QString("Joshua, Jr."));
}

} // namespace
