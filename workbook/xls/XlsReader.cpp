/*
 * Builds the workbook model from the bytes of a file. readWorkbook unpacks the workbook stream,
 * gathers the workbook-wide records in Globals, turns the XF records into model formats and then
 * runs one SheetReader per sheet. Cells name their texts and formats by index, so globals and
 * formats must be complete before the first sheet is read, and from then on the readers share them
 * unchanged. Column widths and formats are settled at the end of a sheet, in finish. Damage that
 * is detected throws, so the caller does not get a half-read workbook.
 */
#include "workbook/xls/XlsReader.h"

#include "workbook/xls/BiffRecords.h"
#include "workbook/xls/ByteReader.h"
#include "workbook/xls/CompoundDocument.h"
#include "workbook/xls/FormatCodec.h"
#include "workbook/xls/RecordCursor.h"
#include "workbook/xls/StringTableReader.h"
#include "workbook/xls/XlsStrings.h"
#include "workbook/xls/XlsUnits.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <stdexcept>

namespace workbook::xls {

namespace {
constexpr int kSkippedFontIndex = 4;

[[noreturn]] void fail(const QString& text) {
    throw std::runtime_error(text.toStdString());
}

[[noreturn]] void damaged(const QString& problem) {
    fail(QStringLiteral("The file is damaged: %1.").arg(problem));
}

// Expects the cursor on the first record of a substream. The version is tested before the
// substream kind, so an older file is reported as such and not as a sheet of the wrong kind.
void checkBof(const RecordCursor& cursor, quint16 substream, const QString& what) {
    if (cursor.id() != RecordId::Bof)
        damaged(QStringLiteral("%1 does not start with a BOF record").arg(what));
    const BofRecord bof = BofRecord::decode(cursor.data());
    if (bof.version != kBiff8Version) {
        fail(QStringLiteral(
            "The file is in an older Excel format; only Excel 97-2003 workbooks can be "
            "opened."));
    }
    if (bof.substream != substream)
        fail(QStringLiteral("%1 is not a worksheet; only worksheets can be opened.").arg(what));
}

// The centre section of a header or footer made of that section alone, else nothing.
QString centreSectionOf(const QString& text) {
    if (!text.startsWith(QStringLiteral("&C")) || text.contains(QStringLiteral("&L")) ||
        text.contains(QStringLiteral("&R")))
        return QString();
    return text.mid(2);
}

// Fonts, XFs, sheets and strings keep their file order, because other records refer to them by
// position. end is the first byte after the EOF record; no sheet may start before it.
struct Globals {
    std::vector<FontFormat> fonts;
    std::vector<XfRecord> xfs;
    std::vector<BoundSheetRecord> sheets;
    std::vector<QString> strings;
    std::vector<PrintTitlesNameRecord> printTitles;
    int activeSheet = 0;
    qsizetype end = 0;
};

Globals readGlobals(QByteArrayView stream) {
    Globals globals;
    RecordCursor cursor(stream, 0);
    if (!cursor.next())
        damaged(QStringLiteral("the workbook stream is empty"));
    checkBof(cursor, kGlobalsSubstream, QStringLiteral("The workbook stream"));
    for (;;) {
        if (!cursor.next())
            damaged(QStringLiteral("the workbook settings end without an EOF record"));
        const QByteArrayView data = cursor.data();
        switch (cursor.id()) {
        case RecordId::Font:
            globals.fonts.push_back(fontFromRecord(FontRecord::decode(data)));
            break;
        case RecordId::Xf:
            globals.xfs.push_back(XfRecord::decode(data));
            break;
        case RecordId::BoundSheet:
            globals.sheets.push_back(BoundSheetRecord::decode(data));
            break;
        case RecordId::Window1:
            // Stored unchecked, as BOUNDSHEET records may still follow; readWorkbook compares it
            // with the number of sheets.
            globals.activeSheet = Window1Record::decode(data).activeSheet;
            break;
        case RecordId::Name:
            if (const auto titles = PrintTitlesNameRecord::decode(data))
                globals.printTitles.push_back(*titles);
            break;
        case RecordId::Sst:
            // This moves the cursor over the CONTINUE records as well, so data no longer matches
            // the cursor afterwards and the next turn starts behind the table.
            globals.strings = readSharedStrings(cursor);
            break;
        case RecordId::Eof:
            globals.end = cursor.nextPosition();
            return globals;
        default:
            break;
        }
    }
}

// The model's formats for the file's XF records: cell XFs first, in their order, so a file
// this program wrote reads back with its formats in the order it wrote them.
std::vector<int> internFormats(const Globals& globals, FormatTable& table) {
    std::vector<int> formats(globals.xfs.size(), 0);
    for (bool styles : {false, true}) {
        for (size_t i = 0; i < globals.xfs.size(); ++i) {
            const XfRecord& xf = globals.xfs[i];
            if (xf.style != styles)
                continue;
            // Font number 4 is never used in BIFF files, so the FONT records after the fourth are
            // numbered one higher than their place in the vector: 3 stays 3, 5 becomes 4. A stray
            // 4 falls back to font 0.
            const int font = xf.font < kSkippedFontIndex    ? xf.font
                             : xf.font == kSkippedFontIndex ? 0
                                                            : xf.font - 1;
            if (font >= int(globals.fonts.size()))
                damaged(
                    QStringLiteral("a cell format refers to font %1, which the file does not have")
                        .arg(xf.font));
            formats[i] = table.intern(formatFromXf(xf, globals.fonts[size_t(font)]));
        }
    }
    return formats;
}

// Reads a single sheet. read hands the sheet's records to readRecord, which stores cells and rows
// at once but keeps column records and default widths in members for finish. Those members are not
// reset, so another sheet needs a new reader.
class SheetReader {
public:
    SheetReader(QByteArrayView stream, const Globals& globals, const std::vector<int>& formats)
        : m_stream(stream), m_globals(globals), m_formats(formats) {}

    // Reads the sheet that starts at position; returns the end of its substream.
    qsizetype read(const BoundSheetRecord& entry, WorksheetData& sheet) {
        const QString what = QStringLiteral("The sheet \"%1\"").arg(entry.name);
        if (entry.kind != 0)
            fail(QStringLiteral("%1 is not a worksheet; only worksheets can be opened.").arg(what));
        RecordCursor cursor(m_stream, qsizetype(entry.position));
        if (!cursor.next())
            damaged(QStringLiteral("the sheet \"%1\" is missing").arg(entry.name));
        checkBof(cursor, kWorksheetSubstream, what);
        sheet.name = entry.name;
        // Counts the embedded substreams that are open. Their records are skipped, or the margins
        // of an embedded chart, say, would overwrite those of the sheet.
        int depth = 0;
        for (;;) {
            if (!cursor.next())
                damaged(
                    QStringLiteral("the sheet \"%1\" ends without an EOF record").arg(entry.name));
            if (cursor.id() == RecordId::Bof) {
                ++depth; // an embedded object's substream
                continue;
            }
            if (cursor.id() == RecordId::Eof) {
                // The old depth is compared: an EOF at depth 1 closes an embedded substream and
                // brings the count back to 0, one at depth 0 ends the sheet.
                if (depth-- == 0)
                    break;
                continue;
            }
            if (depth == 0)
                readRecord(cursor.id(), cursor.data(), sheet);
        }
        finish(sheet);
        return cursor.nextPosition();
    }

private:
    int formatOf(quint16 xf) const {
        if (xf >= m_formats.size())
            damaged(
                QStringLiteral("a cell refers to format %1, which the file does not have").arg(xf));
        return m_formats[xf];
    }

    // A second record for the same cell replaces the first. The column is checked because 16-bit
    // column numbers from the file can go far beyond the 256 a sheet has.
    void setCell(WorksheetData& sheet, int row, int column, quint16 xf, const QString& text) {
        if (column >= kMaxColumns)
            damaged(QStringLiteral("a cell lies beyond the last column"));
        sheet.cells[row][column] = Cell{text, formatOf(xf)};
    }

    void readRecord(quint16 id, QByteArrayView data, WorksheetData& sheet) {
        switch (id) {
        case RecordId::LabelSst: {
            const LabelSstRecord label = LabelSstRecord::decode(data);
            if (label.string >= m_globals.strings.size())
                damaged(
                    QStringLiteral("a cell refers to text %1, which the string table does not have")
                        .arg(label.string));
            setCell(sheet, label.row, label.column, label.xf, m_globals.strings[label.string]);
            break;
        }
        case RecordId::Label: {
            ByteReader in(data, "LABEL record");
            const quint16 row = in.u16();
            const quint16 column = in.u16();
            const quint16 xf = in.u16();
            setCell(sheet, row, column, xf, readLongString(in));
            break;
        }
        case RecordId::Blank: {
            const BlankRecord blank = BlankRecord::decode(data);
            setCell(sheet, blank.row, blank.column, blank.xf, QString());
            break;
        }
        case RecordId::MulBlank: {
            ByteReader in(data, "MULBLANK record");
            const quint16 row = in.u16();
            const quint16 first = in.u16();
            // What is left holds one XF number per cell and then the last column, two bytes each.
            // With 8 bytes left that is (8 - 2) / 2 = 3 cells; the last column is not read, as
            // first and count already give it.
            const qsizetype count = (in.remaining() - 2) / 2;
            for (qsizetype i = 0; i < count; ++i)
                setCell(sheet, row, first + int(i), in.u16(), QString());
            break;
        }
        case RecordId::Row: {
            const RowRecord record = RowRecord::decode(data);
            // A ROW record with neither setting adds nothing to sheet.rows. The encoder writes
            // such records for rows that merely hold cells, and those come back without settings.
            if (record.customHeight || record.formatted) {
                RowInfo& info = sheet.rows[record.row];
                if (record.customHeight) {
                    info.height = pointsFromTwips(record.heightTwips);
                    info.customHeight = true;
                }
                if (record.formatted)
                    info.format = formatOf(record.xf);
            }
            break;
        }
        case RecordId::ColInfo: {
            const ColInfoRecord record = ColInfoRecord::decode(data);
            // Cut to the last slot of the arrays, as the file may name a column beyond it. A range
            // that starts past the end leaves the loop empty, and a later record wins where two
            // overlap.
            const int last = std::min<int>(record.last, kMaxColumns - 1);
            for (int column = record.first; column <= last; ++column) {
                m_columns[size_t(column)] = record;
                m_columnPresent[size_t(column)] = true;
            }
            break;
        }
        case RecordId::DefaultRowHeight:
            sheet.defaultRowHeight =
                pointsFromTwips(DefaultRowHeightRecord::decode(data).heightTwips);
            break;
        case RecordId::StandardWidth:
            m_standardWidth = WordRecord::decode(data, "STANDARDWIDTH record");
            break;
        case RecordId::DefColWidth:
            m_defColWidth = WordRecord::decode(data, "DEFCOLWIDTH record");
            break;
        case RecordId::WsBool:
            sheet.page.zoomEnabled =
                !(WordRecord::decode(data, "WSBOOL record") & kWsBoolFitToPage);
            break;
        case RecordId::LeftMargin:
            sheet.page.leftMargin = points(data, "LEFTMARGIN record");
            break;
        case RecordId::RightMargin:
            sheet.page.rightMargin = points(data, "RIGHTMARGIN record");
            break;
        case RecordId::TopMargin:
            sheet.page.topMargin = points(data, "TOPMARGIN record");
            break;
        case RecordId::BottomMargin:
            sheet.page.bottomMargin = points(data, "BOTTOMMARGIN record");
            break;
        case RecordId::Setup:
            readSetup(SetupRecord::decode(data), sheet.page);
            break;
        case RecordId::Footer: {
            // Only a footer of one centre section has a place in the page setup.
            sheet.page.centerFooter =
                centreSectionOf(HeaderFooterRecord::decode(data, "FOOTER record"));
            break;
        }
        case RecordId::Selection:
            // The pane of a sheet without splits wins over any other.
            if (!m_haveSelection || (data.size() > 0 && quint8(data[0]) == 3)) {
                // The first selection is taken whatever its pane; after that only one for pane 3
                // replaces it.
                const SelectionRecord selection = SelectionRecord::decode(data);
                // The active column is cut to the last column of a sheet; the range columns are
                // single bytes and cannot exceed it.
                sheet.activeCell = {selection.activeRow,
                                    std::min<int>(selection.activeColumn, kMaxColumns - 1)};
                sheet.selection = {{selection.firstRow, selection.firstColumn},
                                   {selection.lastRow, selection.lastColumn}};
                m_haveSelection = true;
            }
            break;
        default:
            break;
        }
    }

    // Inverse of marginInches in the encoder: 0.75 inches become 54 points.
    static double points(QByteArrayView data, const char* what) {
        const double inches = NumberRecord::decode(data, what);
        if (!std::isfinite(inches) || inches < 0)
            damaged(QStringLiteral("a page margin is not a valid number"));
        return inches * 72.0;
    }

    static void readSetup(const SetupRecord& setup, PageSetupData& page) {
        page.fitToPagesWide = setup.fitWidth;
        page.fitToPagesTall = setup.fitHeight;
        // Without printer data, the paper, scale and orientation fields mean nothing.
        if (setup.printerDataValid) {
            page.zoom = setup.scale;
            page.paperSize = setup.paperSize;
            page.orientation = setup.portrait ? kPortrait : kLandscape;
        }
        page.printComments = !setup.printNotes  ? kPrintNoComments
                             : setup.notesAtEnd ? kPrintSheetEnd
                                                : kPrintInPlace;
        // Unlike the four margins with records of their own, a bad value here does not reject the
        // file; the model's own margin stays.
        if (std::isfinite(setup.headerMargin) && setup.headerMargin >= 0)
            page.headerMargin = setup.headerMargin * 72.0;
        if (std::isfinite(setup.footerMargin) && setup.footerMargin >= 0)
            page.footerMargin = setup.footerMargin * 72.0;
    }

    // Columns: the format most columns share is the sheet's; a column keeps a format of its
    // own only when it differs, and a width only when it was set.
    void finish(WorksheetData& sheet) {
        quint16 defaultWidth = storedColumnWidth(sheet.defaultColumnWidth);
        // STANDARDWIDTH wins over DEFCOLWIDTH whichever came first, and with neither the model's
        // own default stays.
        if (m_standardWidth >= 0) {
            defaultWidth = quint16(m_standardWidth);
        } else if (m_defColWidth >= 0) {
            // Characters without padding, the column then rounded up to 8 pixels.
            const int pixels = (std::min(m_defColWidth, 255) * 7 + 5 + 7) / 8 * 8;
            defaultWidth = quint16(pixels * 256 / 7);
        }
        sheet.defaultColumnWidth = columnWidthFromStored(defaultWidth);

        std::array<int, kMaxColumns> format;
        for (size_t c = 0; c < format.size(); ++c)
            format[c] = m_columnPresent[c] ? formatOf(m_columns[c].xf) : 0;
        // One counter per model format, up to the largest number in use. Format 0 needs a counter
        // even without XFs, as columns without a record are counted under it.
        std::vector<int> counts(
            m_formats.empty() ? 1
                              : size_t(*std::max_element(m_formats.begin(), m_formats.end()) + 1),
            0);
        for (int f : format)
            ++counts[size_t(f)];
        // On a tie the lowest format number wins. If 200 columns have format 3 and 56 have format
        // 0, the sheet takes 3 and the 56 columns keep a 0 of their own.
        sheet.sheetFormat = int(std::max_element(counts.begin(), counts.end()) - counts.begin());
        for (size_t c = 0; c < format.size(); ++c) {
            ColumnInfo info;
            // A record may be there just for its format, as the encoder writes them when the sheet
            // has one. A width equal to the default and not marked as set is therefore left out.
            if (m_columnPresent[c] && (m_columns[c].userSet || m_columns[c].width != defaultWidth))
                info.width = columnWidthFromStored(m_columns[c].width);
            if (format[c] != sheet.sheetFormat)
                info.format = format[c];
            if (info.width >= 0 || info.format >= 0)
                sheet.columns[int(c)] = info;
        }
    }

    QByteArrayView m_stream;
    const Globals& m_globals;
    const std::vector<int>& m_formats;
    std::array<ColInfoRecord, kMaxColumns> m_columns{};
    std::array<bool, kMaxColumns> m_columnPresent{};
    // Both widths are -1 until their record has been seen.
    int m_standardWidth = -1;
    int m_defColWidth = -1;
    bool m_haveSelection = false;
};
} // namespace

WorkbookData readWorkbook(const QByteArray& bytes) {
    // The cursors and sheet readers work on views into this array, so it must stay alive and
    // unchanged until the last sheet is read.
    const QByteArray stream = unpackWorkbookStream(bytes);
    const Globals globals = readGlobals(stream);
    if (globals.sheets.empty())
        damaged(QStringLiteral("the workbook has no sheets"));
    // Each sheet takes at least its BOF and EOF records, so a count beyond that is a lie.
    constexpr qsizetype kSmallestSheet = 24;
    // With 1000 bytes after the globals, at most 41 sheets are believed. The test comes before the
    // model is resized to that count.
    if (qsizetype(globals.sheets.size()) > (stream.size() - globals.end) / kSmallestSheet)
        damaged(QStringLiteral("it lists more sheets than it holds"));
    if (globals.activeSheet >= int(globals.sheets.size()))
        damaged(QStringLiteral("the active sheet does not exist"));

    WorkbookData workbook;
    const std::vector<int> formats = internFormats(globals, workbook.formats);
    workbook.activeSheet = globals.activeSheet;
    // Sheets keep the order of the BOUNDSHEET records here, though they are read by position;
    // index carries each one to its place.
    workbook.sheets.resize(globals.sheets.size());

    // Sheets are read in the order they lie in the stream and may not overlap, so each
    // byte of the stream is read once at most.
    std::vector<size_t> order(globals.sheets.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return globals.sheets[a].position < globals.sheets[b].position;
    });
    qsizetype end = globals.end;
    for (size_t index : order) {
        const BoundSheetRecord& entry = globals.sheets[index];
        // Gaps are allowed, overlaps are not. Two entries with the same position fail here too,
        // since reading the first moves end past its start.
        if (qsizetype(entry.position) < end)
            damaged(QStringLiteral("the sheet \"%1\" overlaps another part of the file")
                        .arg(entry.name));
        SheetReader reader(stream, globals, formats);
        end = reader.read(entry, workbook.sheets[index]);
    }
    for (const PrintTitlesNameRecord& titles : globals.printTitles) {
        // Titles for an unknown sheet or row are ignored, not treated as damage. Rows count from 0
        // in the record, so 0 and 1 become "$1:$2".
        if (titles.sheet < workbook.sheets.size() && titles.lastRow < kMaxRows)
            workbook.sheets[titles.sheet].page.printTitleRows =
                QStringLiteral("$%1:$%2").arg(titles.firstRow + 1).arg(titles.lastRow + 1);
    }
    return workbook;
}

} // namespace workbook::xls
