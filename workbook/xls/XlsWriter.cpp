/*
 * Builds the workbook stream and packs it into a compound document. The input is checked first,
 * then each sheet is encoded into a stream of its own, which also fills the shared string table.
 * Only after that are the workbook-wide records written, as they include the fonts, formats and
 * texts gathered by then. The sheet streams are appended last, and each one's start is patched
 * into the BoundSheet record written for it earlier.
 */
#include "workbook/xls/XlsWriter.h"

#include "workbook/xls/BiffRecords.h"
#include "workbook/xls/CompoundDocument.h"
#include "workbook/xls/FormatRegistry.h"
#include "workbook/xls/RecordStreamWriter.h"
#include "workbook/xls/SharedStringTable.h"
#include "workbook/xls/WorksheetEncoder.h"
#include "workbook/xls/XlsLimits.h"

#include <QSet>
#include <QString>

#include <optional>
#include <stdexcept>
#include <utility>

namespace workbook::xls {

namespace {
constexpr quint16 kUtf16CodePage = 1200;
constexpr int kMaxSheets = 0xFFFF;
constexpr qsizetype kMaxStreamSize = 0x7FFFFFFF; // stream positions are 32-bit numbers

[[noreturn]] void fail(const QString& text) {
    throw std::runtime_error(text.toStdString());
}

// Runs before anything is encoded; the later code relies on it, for instance when it casts sheet
// indexes to 16 bits.
void checkSheets(const WorkbookData& workbook) {
    if (workbook.sheets.empty())
        fail(QStringLiteral("A workbook needs at least one sheet to be saved."));
    if (workbook.sheets.size() > size_t(kMaxSheets))
        fail(QStringLiteral("The workbook has too many sheets to be saved."));
    if (workbook.activeSheet < 0 || workbook.activeSheet >= int(workbook.sheets.size()))
        fail(QStringLiteral("The workbook's active sheet %1 does not exist.")
                 .arg(workbook.activeSheet + 1));
    QSet<QString> names;
    for (const WorksheetData& sheet : workbook.sheets) {
        checkSheetName(sheet.name);
        // Names that differ only in case count as the same, so "Data" and "DATA" clash.
        const QString key = sheet.name.toCaseFolded();
        if (names.contains(key))
            fail(QStringLiteral("Two sheets are named \"%1\"; each sheet needs a name of its own.")
                     .arg(sheet.name));
        names.insert(key);
    }
}

void writeWorkbookSettings(RecordStreamWriter& out, const WorkbookData& workbook) {
    out.write(BofRecord{kBiff8Version, kGlobalsSubstream}.encode());
    out.write(WordRecord{RecordId::InterfaceHdr, kUtf16CodePage}.encode());
    out.write(WordRecord{RecordId::Mms, 0}.encode());
    out.write(RecordId::InterfaceEnd, QByteArray());
    out.write(WriteAccessRecord{QStringLiteral("Brindlemark")}.encode());
    out.write(WordRecord{RecordId::CodePage, kUtf16CodePage}.encode());
    out.write(WordRecord{RecordId::Dsf, 0}.encode());
    out.write(TabIdRecord{int(workbook.sheets.size())}.encode());
    out.write(WordRecord{RecordId::FnGroupCount, 14}.encode());
    out.write(WordRecord{RecordId::WindowProtect, 0}.encode());
    out.write(WordRecord{RecordId::Protect, 0}.encode());
    out.write(WordRecord{RecordId::Password, 0}.encode());
    out.write(WordRecord{RecordId::Prot4Rev, 0}.encode());
    out.write(WordRecord{RecordId::Prot4RevPass, 0}.encode());
    out.write(Window1Record{quint16(workbook.activeSheet)}.encode());
    out.write(WordRecord{RecordId::Backup, 0}.encode());
    out.write(WordRecord{RecordId::HideObj, 0}.encode());
    // 0 selects the 1900 date system; a reader takes 1 for the 1904 one.
    out.write(WordRecord{RecordId::DateMode, 0}.encode());
    out.write(WordRecord{RecordId::Precision, 1}.encode());
    out.write(WordRecord{RecordId::RefreshAll, 0}.encode());
    out.write(WordRecord{RecordId::BookBool, 0}.encode());
}

// The rows of a print titles text such as "$4:$4", 0-based; nothing for none.
std::optional<std::pair<int, int>> titleRowsOf(const WorksheetData& sheet) {
    if (sheet.page.printTitleRows.isEmpty())
        return std::nullopt;
    const std::optional<std::pair<int, int>> rows = titleRowSpan(sheet.page.printTitleRows);
    // An unreadable text and a span past the last row end in the same message. The rows count from
    // 0, so kMaxRows itself is already too far.
    if (!rows || rows->second >= kMaxRows)
        fail(QStringLiteral("The print titles \"%1\" cannot be saved: they must be whole rows.")
                 .arg(sheet.page.printTitleRows));
    return rows;
}

// The built-in names of the sheets that repeat rows on each page, with the references they
// point through. Nothing at all is written when no sheet has any.
void writePrintTitles(RecordStreamWriter& out, const WorkbookData& workbook) {
    std::vector<PrintTitlesNameRecord> names;
    ExternSheetRecord references;
    for (size_t i = 0; i < workbook.sheets.size(); ++i) {
        const auto rows = titleRowsOf(workbook.sheets[i]);
        if (!rows)
            continue;
        // The second field is the place this sheet is about to take in references, so it must be
        // read before the push_back below. When sheets 0 and 2 have titles, references becomes {0,
        // 2} and the second name gets sheet 2 with reference 1.
        names.push_back({quint16(i), quint16(references.sheets.size()), quint16(rows->first),
                         quint16(rows->second)});
        references.sheets.push_back(quint16(i));
    }
    if (names.empty())
        return;
    out.write(InternalSupBookRecord{quint16(workbook.sheets.size())}.encode());
    out.write(references.encode());
    for (const PrintTitlesNameRecord& name : names)
        out.write(name.encode());
}
} // namespace

QByteArray writeWorkbook(const WorkbookData& workbook) {
    checkSheets(workbook);
    FormatRegistry formats(workbook.formats);
    SharedStringTable strings;
    size_t cells = 0;
    for (const WorksheetData& sheet : workbook.sheets) {
        for (const auto& [row, columns] : sheet.cells)
            cells += columns.size();
    }
    strings.reserve(cells);
    std::vector<QByteArray> sheetStreams;
    qsizetype sheetBytes = 0;
    for (size_t i = 0; i < workbook.sheets.size(); ++i) {
        sheetStreams.push_back(
            encodeWorksheet(workbook.sheets[i], int(i) == workbook.activeSheet, formats, strings));
        sheetBytes += sheetStreams.back().size();
    }

    RecordStreamWriter out;
    out.reserve(sheetBytes + strings.uniqueCount() * 16 + 4096);
    writeWorkbookSettings(out, workbook);
    for (const Record& font : formats.fontRecords())
        out.write(font);
    for (const Record& xf : formats.xfRecords())
        out.write(xf);
    out.write(StyleRecord{0}.encode());
    out.write(WordRecord{RecordId::UsesElfs, 0}.encode());
    std::vector<qsizetype> positionFields;
    for (const WorksheetData& sheet : workbook.sheets) {
        // The sheet's position is the first field after the record header. Its place is noted here
        // and filled in later, since where the sheets start is known only once the workbook
        // records are complete.
        positionFields.push_back(out.position() + kRecordHeaderSize);
        out.write(BoundSheetRecord{0, sheet.name}.encode());
    }
    // The length is passed because the bytes include zeros; the array only points at the literal,
    // which lives as long as the program.
    out.write(RecordId::Country, QByteArray::fromRawData("\x01\x00\x01\x00", 4));
    writePrintTitles(out, workbook);
    // The table's records are encoded for the stream position they start at, so nothing may be
    // inserted before them afterwards.
    for (const Record& record : strings.encode(quint32(out.position())))
        out.write(record);
    out.write(RecordId::Eof, QByteArray());

    // Checked before any position is patched, so the casts to 32 bits below lose nothing.
    if (out.position() + sheetBytes > kMaxStreamSize)
        fail(QStringLiteral("The workbook is too large for an Excel 97-2003 file."));
    for (size_t i = 0; i < sheetStreams.size(); ++i) {
        // The position is taken before the append and is thus that of the sheet's first byte. With
        // 3000 bytes of workbook records and a first sheet of 500, the fields get 3000 and 3500.
        out.patchU32(positionFields[i], quint32(out.position()));
        out.append(sheetStreams[i]);
    }
    return packWorkbookStream(out.take());
}

} // namespace workbook::xls
