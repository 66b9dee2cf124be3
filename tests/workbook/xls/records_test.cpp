/*
 * Compares encoded BIFF8 records byte by byte with expected hex dumps, and checks the conversions
 * they rest on: colours, column widths, row heights and the numbering of fonts and formats.
 * streamed() sends a record through RecordStreamWriter, so a dump starts with the record id and
 * the data length, both 16-bit and little-endian. Where a test also decodes, it passes the data
 * without that header. The last tests cover how long data is split, how formats share records and
 * how the stream sits in its container.
 */
#include "workbook/xls/BiffRecords.h"
#include "workbook/xls/CompoundDocument.h"
#include "workbook/xls/FormatCodec.h"
#include "workbook/xls/FormatRegistry.h"
#include "workbook/xls/RecordStreamWriter.h"
#include "workbook/xls/XlsUnits.h"
#include "workbook/xls/XlsWriter.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace workbook;
using namespace workbook::xls;

namespace {
// The record as it lies in the stream, header included, in hex.
QByteArray streamed(const Record& record) {
    RecordStreamWriter out;
    out.write(record);
    return out.take().toHex(' ');
}

// toHex(' ') yields lower-case digits separated by single spaces, so the expected text has to be
// written the same way.
QByteArray hex(const char* text) {
    return QByteArray(text);
}
} // namespace

TEST(XlsRecords, LabelSstPointsAtItsString) {
    // After the id fd and the length 10 come row 5, column 1, format 17 (11 in hex) and the string
    // index 3 in four bytes.
    EXPECT_EQ(streamed(LabelSstRecord{5, 1, 17, 3}.encode()),
              hex("fd 00 0a 00 05 00 01 00 11 00 03 00 00 00"));
}

TEST(XlsRecords, BlankKeepsOnlyTheFormat) {
    EXPECT_EQ(streamed(BlankRecord{4, 8, 21}.encode()), hex("01 02 06 00 04 00 08 00 15 00"));
}

TEST(XlsRecords, RegularFontWithPaletteColour) {
    FontFormat font;
    font.name = QStringLiteral("Century Gothic");
    font.size = 20;
    font.colorIndex = 49;
    // 20 points are 400 twips, 90 01 in the file. The same bytes appear again as 400, the weight
    // of a regular font. Palette colour 49 is stored as 56, hex 38, and the name has 14 characters
    // of one byte each.
    EXPECT_EQ(streamed(fontRecordFor(font).encode()),
              hex("31 00 1e 00 90 01 00 00 38 00 90 01 00 00 00 00 00 00 0e 00 "
                  "43 65 6e 74 75 72 79 20 47 6f 74 68 69 63"));
}

TEST(XlsRecords, BoldItalicFontWithAutomaticColourAndUnicodeName) {
    FontFormat font;
    font.name = QStringLiteral("Schrift\u00df\u0416");
    font.size = 8;
    font.bold = true;
    font.italic = true;
    // Bold shows up twice, as a flag bit beside the italic one and as the weight 700 (bc 02). The
    // letter U+0416 does not fit in one byte, so the whole name is stored with two bytes per
    // character and the flag after its length becomes 1.
    EXPECT_EQ(streamed(fontRecordFor(font).encode()),
              hex("31 00 22 00 a0 00 03 00 ff 7f bc 02 00 00 00 00 00 00 09 01 "
                  "53 00 63 00 68 00 72 00 69 00 66 00 74 00 df 00 16 04"));
    const FontFormat back = fontFromRecord(FontRecord::decode(fontRecordFor(font).encode().data));
    EXPECT_EQ(back, font);
}

TEST(XlsRecords, XfWithBordersFillWrapAndProtection) {
    CellFormat format;
    format.wrapText = true;
    format.locked = false;
    format.left = {kLineStyleContinuous, kColorIndexAutomatic};
    format.top = {kLineStyleContinuous, 15};
    format.bottom = {kLineStyleContinuous, 2};
    format.fillColorIndex = 19;
    // 28 is wrapping (08) plus bottom alignment (20). In 01 11 the left, top and bottom edges each
    // have line style 1. The dword 96 04 00 04 packs seven bits per colour: 22 for the top (15 +
    // 7), 9 for the bottom (2 + 7), and in its highest bits the solid fill pattern 1. 9a 20 holds
    // the fill colour 26 (19 + 7) and background 65.
    EXPECT_EQ(streamed(xfRecordFor(format, 6).encode()),
              hex("e0 00 14 00 06 00 00 00 00 00 28 00 00 fc 01 11 40 20 96 04 00 04 9a 20"));

    format.locked = true;
    format.formulaHidden = true;
    format.wrapText = false;
    format.fillColorIndex = kColorIndexNone;
    format.left = format.top = format.bottom = BorderEdge{};
    // 03 combines locked (1) and hidden formula (2). Without a fill the pattern bits are 0, and
    // the fill and edge colours fall back to 64, the automatic colour.
    EXPECT_EQ(streamed(xfRecordFor(format, 0).encode()),
              hex("e0 00 14 00 00 00 00 00 03 00 20 00 00 fc 00 00 40 20 40 20 00 00 c0 20"));
}

TEST(XlsRecords, XfReadsBackToTheSameFormat) {
    CellFormat format;
    format.font.name = QStringLiteral("Century Gothic");
    format.wrapText = true;
    format.formulaHidden = true;
    format.right = {kLineStyleContinuous, 56};
    // An edge without a line still has a colour, and that has to survive the round trip too.
    format.top = {kLineStyleNone, 15};
    format.fillColorIndex = kColorIndexAutomatic;
    const XfRecord xf = XfRecord::decode(xfRecordFor(format, 5).encode().data);
    EXPECT_EQ(xf.font, 5);
    // The XF stores just the index of its font, so the font itself is handed in by the caller.
    EXPECT_EQ(formatFromXf(xf, format.font), format);
}

TEST(XlsRecords, RowWithItsOwnHeightIsMarkedUnsynchronised) {
    RowRecord row;
    row.row = 1;
    row.firstColumn = 1;
    row.columnEnd = 9;
    row.heightTwips = rowHeightTwips(34.5);
    row.customHeight = true;
    // 34.5 points are 690 twips, b2 02. Of the flags 40 01, bit 40 marks the row's own height, and
    // without a format of its own the row refers to XF 15.
    EXPECT_EQ(streamed(row.encode()),
              hex("08 02 10 00 01 00 01 00 09 00 b2 02 00 00 00 00 40 01 0f 00"));

    row.customHeight = false;
    row.formatted = true;
    row.xf = 18;
    // Now bit 80 is set in place of 40, and it makes the XF index 18 (12 in hex) count.
    EXPECT_EQ(streamed(row.encode()),
              hex("08 02 10 00 01 00 01 00 09 00 b2 02 00 00 00 00 80 01 12 00"));
}

TEST(XlsRecords, ColumnInfoStoresTheWidthWithPadding) {
    ColInfoRecord column;
    column.first = column.last = 4;
    column.width = storedColumnWidth(24.71);
    column.xf = 16;
    column.userSet = true;
    // A width of 24.71 is 178 pixels and is stored as 6509, which gives 6d 19.
    EXPECT_EQ(streamed(column.encode()), hex("7d 00 0c 00 04 00 04 00 6d 19 10 00 02 00 00 00"));
}

TEST(XlsRecords, BoundSheetAndSelection) {
    // The sheet's position comes first, in four bytes. stream() in the reader tests relies on this
    // when it fills the position in afterwards.
    EXPECT_EQ(streamed(BoundSheetRecord{0x1234, QStringLiteral("Phone List")}.encode()),
              hex("85 00 12 00 34 12 00 00 00 00 0a 00 50 68 6f 6e 65 20 4c 69 73 74"));
    SelectionRecord selection;
    selection.activeRow = selection.firstRow = selection.lastRow = 5;
    selection.activeColumn = selection.firstColumn = selection.lastColumn = 1;
    // The pane number 3 comes first, then the active cell. The selected area follows with rows in
    // two bytes but columns in one, so its end reads 05 00 05 00 01 01.
    EXPECT_EQ(streamed(selection.encode()),
              hex("1d 00 0f 00 03 05 00 01 00 00 00 01 00 05 00 05 00 01 01"));
}

TEST(XlsRecords, SetupForLandscapeA4FittedToOnePage) {
    SetupRecord setup;
    setup.portrait = false;
    setup.headerMargin = setup.footerMargin = 0;
    // Paper 9 is A4, 64 is a scale of 100 percent, and 58 02 is 600 dpi, given twice. The margins
    // are eight-byte doubles, which are sixteen zero bytes here because both were set to 0.
    EXPECT_EQ(streamed(setup.encode()),
              hex("a1 00 22 00 09 00 64 00 01 00 01 00 01 00 00 00 58 02 58 02 "
                  "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01 00"));
    setup.portrait = true;
    setup.printNotes = setup.notesAtEnd = true;
    const SetupRecord back = SetupRecord::decode(setup.encode().data);
    EXPECT_TRUE(back.portrait);
    EXPECT_TRUE(back.printNotes);
    EXPECT_TRUE(back.notesAtEnd);
    EXPECT_TRUE(back.printerDataValid);
}

TEST(XlsRecords, FooterHoldsItsSectionsAndNothingForNone) {
    EXPECT_EQ(
        streamed(HeaderFooterRecord{RecordId::Footer, QStringLiteral("&CPage &P of &N")}.encode()),
        hex("15 00 12 00 0f 00 00 26 43 50 61 67 65 20 26 50 20 6f 66 20 26 4e"));
    // No footer is a record without data, not a string of length 0, and decoding has to accept
    // such empty data in return.
    EXPECT_EQ(streamed(HeaderFooterRecord{RecordId::Footer, QString()}.encode()),
              hex("15 00 00 00"));
    EXPECT_EQ(HeaderFooterRecord::decode(QByteArray(), "FOOTER record"), QString());
}

TEST(XlsRecords, PrintTitlesAreABuiltInNameOfOneAbsoluteAreaOfWholeRows) {
    EXPECT_EQ(streamed(InternalSupBookRecord{1}.encode()), hex("ae 01 04 00 01 00 01 04"));
    EXPECT_EQ(streamed(ExternSheetRecord{{0}}.encode()),
              hex("17 00 08 00 01 00 00 00 00 00 00 00"));
    const PrintTitlesNameRecord titles{0, 0, 3, 3};
    // The sheet is stored counted from 1, so sheet 0 becomes 01 00. The code 07 stands for print
    // titles, and the last 11 bytes are the formula: an area token, the reference, rows 3 to 3 and
    // columns 0 to 255, which means whole rows.
    EXPECT_EQ(streamed(titles.encode()),
              hex("18 00 1b 00 20 00 00 01 0b 00 00 00 01 00 00 00 00 00 00 07 "
                  "3b 00 00 03 00 03 00 00 00 ff 00"));
    const auto back =
        PrintTitlesNameRecord::decode(PrintTitlesNameRecord{2, 1, 0, 4}.encode().data);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->sheet, 2);
    EXPECT_EQ(back->reference, 1);
    EXPECT_EQ(back->firstRow, 0);
    EXPECT_EQ(back->lastRow, 4);
    // Another built-in name (Print_Area is 6) is none of these.
    QByteArray printArea = titles.encode().data;
    // Byte 15 of the data is the code of the built-in name. Changing it gives an empty result and
    // not an error, because the file may hold other names.
    printArea[15] = 0x06;
    EXPECT_FALSE(PrintTitlesNameRecord::decode(printArea));
    // 20 of the 27 bytes cut the formula short. Unlike a different name, that is damage and must
    // throw.
    EXPECT_THROW(PrintTitlesNameRecord::decode(titles.encode().data.left(20)), std::runtime_error);
}

TEST(XlsRecords, LongDataGoesOnInContinueRecords) {
    QByteArray data(2 * kMaxRecordData + 10, '\0');
    // The pattern repeats after 256 bytes, which does not divide the 8224 bytes of a full record,
    // so lost, shifted or swapped pieces would show in the comparison.
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = char(i * 7);
    RecordStreamWriter out;
    out.write(0x00EC, data);
    const QByteArray stream = out.take();
    ASSERT_EQ(stream.size(), data.size() + 3 * kRecordHeaderSize);
    EXPECT_EQ(stream.left(4).toHex(' '), hex("ec 00 20 20"));
    EXPECT_EQ(stream.mid(4 + kMaxRecordData, 4).toHex(' '), hex("3c 00 20 20"));
    // The third header lies behind two headers and two full records, at 8 + 2 * 8224, and
    // announces the remaining 10 bytes.
    EXPECT_EQ(stream.mid(8 + 2 * kMaxRecordData, 4).toHex(' '), hex("3c 00 0a 00"));
    const QByteArray joined = stream.mid(4, kMaxRecordData) +
                              stream.mid(8 + kMaxRecordData, kMaxRecordData) +
                              stream.mid(12 + 2 * kMaxRecordData);
    EXPECT_EQ(joined, data);
}

TEST(XlsColours, ModelIndicesArePaletteEntriesPlusSeven) {
    struct Case {
        int model;
        quint16 font;
        quint8 palette;
    };
    for (const Case& c :
         {Case{1, 8, 8}, Case{2, 9, 9}, Case{15, 22, 22}, Case{19, 26, 26}, Case{49, 56, 56},
          Case{56, 63, 63}, Case{kColorIndexAutomatic, 0x7FFF, 64}}) {
        // Fonts and fills differ just in the automatic colour, 0x7FFF against 64. For the palette
        // both add 7, so 19 becomes 26.
        EXPECT_EQ(fontColourToFile(c.model), c.font) << c.model;
        EXPECT_EQ(paletteColourToFile(c.model, "fill"), c.palette) << c.model;
        EXPECT_EQ(fontColourFromFile(c.font), c.model) << c.model;
        EXPECT_EQ(paletteColourFromFile(c.palette), c.model) << c.model;
    }
    // "No colour" is refused as well, so code that writes a fill has to deal with kColorIndexNone
    // before it converts.
    for (int bad : {0, 57, -1, kColorIndexNone}) {
        EXPECT_THROW(fontColourToFile(bad), std::runtime_error) << bad;
        EXPECT_THROW(paletteColourToFile(bad, "fill"), std::runtime_error) << bad;
    }
}

TEST(XlsUnits, ColumnWidthsSnapToPixelsLikeTheSpreadsheet) {
    struct Case {
        double width;
        int pixels;
        quint16 stored;
        double shown;
    };
    // From one character up, a width is 7 pixels per character plus 5, rounded: 10.5 gives 78.5,
    // so 79 pixels, stored as 79 * 256 / 7 = 2889 with the fraction dropped. Reading gives (79 -
    // 5) / 7 = 10.57, not the original 10.5. Below one character the scale is 12 pixels per
    // character, so 0.5 is 6 pixels.
    for (const Case& c :
         {Case{8.43, 64, 2340, 8.43}, Case{2, 19, 694, 2}, Case{10.43, 78, 2852, 10.43},
          Case{24.71, 178, 6509, 24.71}, Case{18.43, 134, 4900, 18.43}, Case{1, 12, 438, 1},
          Case{0.5, 6, 219, 0.5}, Case{0, 0, 0, 0}, Case{10.5, 79, 2889, 10.57},
          Case{255, 1790, 65462, 255}}) {
        EXPECT_EQ(columnPixels(c.width), c.pixels) << c.width;
        EXPECT_EQ(storedColumnWidth(c.width), c.stored) << c.width;
        EXPECT_EQ(columnWidthFromStored(c.stored), c.shown) << c.width;
    }
    // 255.01 would round to the same 1790 pixels as 255, so the limit applies to the width and not
    // to the pixels.
    EXPECT_THROW(storedColumnWidth(255.01), std::runtime_error);
    EXPECT_THROW(storedColumnWidth(-0.5), std::runtime_error);
}

TEST(XlsUnits, RowHeightsInTwips) {
    // A point has 20 twips, so 12.75 becomes 255. The largest height, 409.5, becomes 8190.
    EXPECT_EQ(rowHeightTwips(12.75), 255);
    EXPECT_EQ(rowHeightTwips(5.25), 105);
    EXPECT_EQ(rowHeightTwips(409.5), 8190);
    EXPECT_EQ(pointsFromTwips(690), 34.5);
    EXPECT_THROW(rowHeightTwips(410), std::runtime_error);
    EXPECT_THROW(rowHeightTwips(-1), std::runtime_error);
}

TEST(XlsFormatRegistry, FontsAndXfsEqualByValueAreWrittenOnce) {
    FormatTable table;
    CellFormat bold;
    bold.font.name = QStringLiteral("Century Gothic");
    bold.font.bold = true;
    CellFormat boldFilled = bold;
    boldFilled.fillColorIndex = 49;
    CellFormat sameAsBold = bold;
    sameAsBold.font.size = 10.001; // stored in whole twips, so the same record
    CellFormat italic;
    italic.font.italic = true;
    const int a = table.intern(bold), b = table.intern(boldFilled), c = table.intern(sameAsBold),
              d = table.intern(italic);
    // The table compares exact values and keeps both formats. Merging them is the task of the
    // registry, which goes by the finished records.
    ASSERT_NE(a, c);

    FormatRegistry registry(table);
    EXPECT_EQ(registry.xfFor(0), kDefaultCellXf);
    // New numbers start after the default cell format, 15, and follow the order in which the
    // formats are asked for here. c shares the 16 of a, so d gets 18, and asking for a again
    // changes nothing.
    EXPECT_EQ(registry.xfFor(a), 16);
    EXPECT_EQ(registry.xfFor(b), 17);
    EXPECT_EQ(registry.xfFor(c), 16);
    EXPECT_EQ(registry.xfFor(d), 18);
    EXPECT_EQ(registry.xfFor(a), 16);

    const std::vector<Record> fonts = registry.fontRecords();
    ASSERT_EQ(fonts.size(), 6u); // four standard fonts, then two; index 4 does not exist
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(fonts[size_t(i)].data, fonts[0].data);
    const std::vector<Record> xfs = registry.xfRecords();
    // 15 style formats, the default cell format and the three different ones from above.
    ASSERT_EQ(xfs.size(), 19u);
    for (int i = 0; i < 15; ++i)
        EXPECT_TRUE(XfRecord::decode(xfs[size_t(i)].data).style) << i;
    // The fifth font record has number 5, because number 4 is skipped. The bold formats with and
    // without a fill share it.
    EXPECT_EQ(XfRecord::decode(xfs[16].data).font, 5);
    EXPECT_EQ(XfRecord::decode(xfs[17].data).font, 5);
    EXPECT_EQ(XfRecord::decode(xfs[18].data).font, 6);
    EXPECT_FALSE(XfRecord::decode(xfs[15].data).style);
}

TEST(XlsContainer, WorkbookStreamSitsInBigBlocksAndStartsWithTheSettings) {
    WorkbookData workbook;
    workbook.sheets.push_back(WorksheetData{});
    workbook.sheets[0].name = QStringLiteral("Sheet1");
    const QByteArray file = writeWorkbook(workbook);
    EXPECT_TRUE(file.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1")));
    const QByteArray stream = unpackWorkbookStream(file);
    // A compound document keeps streams under 4096 bytes in its small blocks, so even a nearly
    // empty workbook has to reach this size.
    EXPECT_GE(stream.size(), 4096);
    // The first record is a BOF with 16 bytes of data, version 0x0600 for BIFF8 and type 5 for the
    // workbook settings.
    EXPECT_EQ(stream.left(8).toHex(' '), hex("09 08 10 00 00 06 05 00"));
}
