/*
 * Assembles an XLS file record by record, with cell kinds such as formulas, packed numbers and
 * errors, and checks the text that readShownSheets gives for each cell. The small helpers turn
 * numbers into the bytes of record bodies, foreignWorkbook puts the records in stream order and
 * packs them into a compound document, and the first test compares the result. The second test
 * feeds in data that is no workbook and expects an exception.
 */
#include "workbook/xls/BiffRecords.h"
#include "workbook/xls/ByteWriter.h"
#include "workbook/xls/CompoundDocument.h"
#include "workbook/xls/RecordStreamWriter.h"
#include "workbook/xls/SharedStringTable.h"
#include "workbook/xls/XlsShownReader.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace workbook::xls;

namespace {

// Writes each word with its low byte first, as BIFF does: 164 becomes A4 00.
QByteArray bytesOf(std::initializer_list<quint16> words) {
    QByteArray out;
    for (quint16 w : words)
        out.append(char(w & 0xFF)).append(char(w >> 8));
    return out;
}

// Copies the number as it lies in memory, which matches the file's byte order on a little-endian
// machine; u32 does the same.
QByteArray f64(double value) {
    QByteArray out(8, '\0');
    std::memcpy(out.data(), &value, 8);
    return out;
}

QByteArray u32(quint32 value) {
    QByteArray out(4, '\0');
    std::memcpy(out.data(), &value, 4);
    return out;
}

// A workbook of another program: a custom date format, cells of every kind a list may hold.
QByteArray foreignWorkbook() {
    RecordStreamWriter out;
    out.write(BofRecord{kBiff8Version, kGlobalsSubstream}.encode());
    out.write(WordRecord{RecordId::DateMode, 0}.encode());
    // FORMAT 164 "dd.mm.yy", 8 characters, not high-byte.
    out.write(0x041E, bytesOf({164, 8}) + QByteArray(1, '\0') + QByteArray("dd.mm.yy"));
    // Cells refer to these by position: 0 is general, 1 the built-in date format 14, 2 the custom
    // format above.
    for (quint16 format : {0, 14, 164}) {
        XfRecord xf;
        xf.numberFormat = format;
        out.write(xf.encode());
    }
    // The sheet record begins with the stream position of its sheet, unknown until the global
    // records are complete. This remembers where that field lies, and patchU32 fills it in just
    // before the sheet's BOF is written.
    const qsizetype boundSheet = out.position() + kRecordHeaderSize;
    out.write(BoundSheetRecord{0, QStringLiteral("Club")}.encode());
    SharedStringTable strings;
    strings.add(QStringLiteral("Last Name"));
    strings.add(QStringLiteral("Home Number"));
    strings.add(QStringLiteral("Work Number"));
    strings.add(QStringLiteral("Cell Number"));
    strings.add(QStringLiteral("Address"));
    strings.add(QStringLiteral("E-mail"));
    // The table needs its own stream position for its index. The argument is evaluated once,
    // before the first write moves that position.
    for (const Record& record : strings.encode(quint32(out.position())))
        out.write(record);
    out.write(RecordId::Eof, QByteArray());
    out.patchU32(boundSheet, quint32(out.position()));
    out.write(BofRecord{kBiff8Version, kWorksheetSubstream}.encode());
    for (quint16 column = 0; column < 6; ++column)
        out.write(LabelSstRecord{0, column, 0, column}.encode());
    out.write(0x0203, bytesOf({1, 0, 0}) + f64(7700900456)); // NUMBER
    // The two lowest bits of an RK value are flags: 2 marks an integer, 1 a division by 100. So
    // 1234 with flag 2 is 1234, and 350 with both flags is 3.5.
    out.write(0x027E, bytesOf({1, 1, 0}) + u32((1234u << 2) | 2)); // RK integer
    out.write(0x00BD, bytesOf({1, 2, 0}) + u32((350u << 2) | 3) + bytesOf({1}) +
                          u32((45360u << 2) | 2) + bytesOf({3})); // MULRK 3.5 and a date
    // FORMULA with a text result, then its STRING.
    out.write(0x0006, bytesOf({1, 4, 0}) + QByteArray::fromHex("000000000000ffff") +
                          QByteArray(6, '\0'));
    out.write(0x0207, bytesOf({3}) + QByteArray(1, '\0') + QByteArray("=A1"));
    out.write(0x0205, bytesOf({1, 5, 0}) + QByteArray::fromHex("0100")); // BOOLERR TRUE
    // Uses format 2, and 45360.5 is noon on 9 March 2024, so the expected text has a time as well.
    out.write(0x0006, bytesOf({2, 0, 2}) + f64(45360.5) + QByteArray(6, '\0')); // a dated result
    // The second byte tells an error from a truth value: 01 00 is TRUE, 2a 01 is the error #N/A.
    out.write(0x0205, bytesOf({2, 1, 0}) + QByteArray::fromHex("2a01"));       // #N/A
    out.write(RecordId::Eof, QByteArray());
    return packWorkbookStream(out.take());
}

TEST(XlsShownReader, GivesEveryCellAsItShows) {
    const std::vector<workbook::ShownSheet> sheets = readShownSheets(foreignWorkbook());
    ASSERT_EQ(sheets.size(), 1u);
    const workbook::ShownSheet& club = sheets.front();
    EXPECT_EQ(club.name, QStringLiteral("Club"));
    // Whole rows are compared, so an extra or missing column fails too.
    const std::map<int, QString> expected1 = {{0, "7700900456"}, {1, "1234"}, {2, "3.5"},
                                              {3, "09/03/2024"}, {4, "=A1"}, {5, "TRUE"}};
    EXPECT_EQ(club.cells.at(1), expected1);
    const std::map<int, QString> expected2 = {{0, "09/03/2024 12:00:00"}, {1, "#N/A"}};
    EXPECT_EQ(club.cells.at(2), expected2);
    EXPECT_EQ(club.cells.at(0).at(5), QStringLiteral("E-mail"));
}

TEST(XlsShownReader, RefusesWhatIsNoWorkbook) {
    // Long enough for a compound document header, but without its signature. The next case is a
    // proper container whose stream ends after two bytes, in the middle of a record header.
    EXPECT_THROW(readShownSheets(QByteArray(600, 'x')), std::runtime_error);
    EXPECT_THROW(readShownSheets(packWorkbookStream(QByteArray::fromHex("0908"))),
                 std::runtime_error);
}

} // namespace
