/*
 * Turns an .xls file into the texts its worksheets show. The workbook stream is unpacked once, and
 * its opening part is read up to the EOF record for the shared texts, the date flag of each cell
 * format and the list of sheets. One SheetReader then goes through the worksheets in the listed
 * order, jumping to each by its stream position and resolving text and format indexes against
 * those globals. The globals therefore have to be complete before the first sheet and to outlive
 * the reader.
 */
#include "workbook/xls/XlsShownReader.h"

#include "workbook/xls/BiffRecords.h"
#include "workbook/xls/ByteReader.h"
#include "workbook/xls/CompoundDocument.h"
#include "workbook/xls/RecordCursor.h"
#include "workbook/xls/StringTableReader.h"
#include "workbook/xls/XlsStrings.h"

#include <QHash>

#include <cstring>
#include <stdexcept>

namespace workbook::xls {

namespace {
// Cell records the model's reader has no use for.
constexpr quint16 kFormat = 0x041E;
constexpr quint16 kNumber = 0x0203;
constexpr quint16 kRk = 0x027E;
constexpr quint16 kMulRk = 0x00BD;
constexpr quint16 kFormula = 0x0006;
constexpr quint16 kString = 0x0207;
constexpr quint16 kBoolErr = 0x0205;

[[noreturn]] void damaged(const QString& problem) {
    throw std::runtime_error(
        QStringLiteral("The file is not a readable .xls workbook: %1.").arg(problem).toStdString());
}

// Code 0x2A, which stands for #N/A itself, takes the default branch together with any code not
// listed.
QString errorName(quint8 code) {
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    default: return QStringLiteral("#N/A");
    }
}

// Unpacks a number squeezed into 32 bits. Bit 1 tells a signed 30-bit integer from the upper 30
// bits of a double, and bit 0 asks for a division by 100. For example 49383 is 12345 * 4 + 3: both
// flags are set, the shift gives 12345 and the result is 123.45.
double rkValue(quint32 rk) {
    double value = 0;
    if (rk & 2) {
        // The cast to a signed type comes before the shift so that negative numbers keep their
        // sign: 0xFFFFFFFE gives -1.
        value = double(qint32(rk) >> 2);
    } else {
        // The two flag bits are cleared and the rest becomes the top of the double, whose lower 34
        // bits are zero.
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 1) ? value / 100.0 : value;
}

struct Globals {
    std::vector<QString> strings;
    // Indexed by the position of the XF record in the stream, which is the number cells carry;
    // every XF record must add one entry or later cells would take a wrong format.
    std::vector<bool> dateXfs;
    std::vector<BoundSheetRecord> sheets;
    bool from1904 = false;
};

Globals readGlobals(QByteArrayView stream) {
    Globals globals;
    // Filled by FORMAT records and asked by XF records, so a format has to come before the XF
    // records that use it.
    QHash<int, bool> customDates;
    RecordCursor cursor(stream, 0);
    if (!cursor.next() || cursor.id() != RecordId::Bof ||
        BofRecord::decode(cursor.data()).version != kBiff8Version)
        damaged(QStringLiteral("it is not an Excel 97-2003 workbook"));
    for (;;) {
        if (!cursor.next())
            damaged(QStringLiteral("the workbook settings end without an EOF record"));
        const QByteArrayView data = cursor.data();
        switch (cursor.id()) {
        case kFormat: {
            ByteReader in(data, "FORMAT record");
            const quint16 id = in.u16();
            customDates.insert(id, isDateFormatCode(readLongString(in)));
            break;
        }
        case RecordId::Xf: {
            ByteReader in(data, "XF record");
            in.skip(2);
            const int format = in.u16();
            globals.dateXfs.push_back(customDates.contains(format) ? customDates.value(format)
                                                                   : isBuiltInDateFormat(format));
            break;
        }
        case RecordId::DateMode:
            globals.from1904 = ByteReader(data, "DATEMODE record").u16() == 1;
            break;
        case RecordId::BoundSheet:
            globals.sheets.push_back(BoundSheetRecord::decode(data));
            break;
        case RecordId::Sst:
            // The cursor itself is handed over because a long string table goes on in CONTINUE
            // records.
            globals.strings = readSharedStrings(cursor);
            break;
        case RecordId::Eof:
            return globals;
        default:
            break;
        }
    }
}

// Reads one sheet after another into the ShownSheet given to read. It keeps a reference to the
// globals, and its count of texts runs on from sheet to sheet, so the cell limit holds for the
// whole workbook.
class SheetReader {
public:
    explicit SheetReader(const Globals& globals) : m_globals(globals) {}

    void read(QByteArrayView stream, const BoundSheetRecord& entry, ShownSheet& sheet) {
        sheet.name = entry.name;
        m_sheet = &sheet;
        RecordCursor cursor(stream, qsizetype(entry.position));
        if (!cursor.next() || cursor.id() != RecordId::Bof)
            damaged(QStringLiteral("the sheet \"%1\" is missing").arg(entry.name));
        // Charts embedded in a sheet have a BOF and EOF of their own, and their records must not
        // be taken for cells. With one chart, its BOF raises the depth to 1, its EOF finds 1 and
        // lowers it to 0, and the next EOF finds 0 and ends the sheet.
        int depth = 0;
        for (;;) {
            if (!cursor.next())
                damaged(
                    QStringLiteral("the sheet \"%1\" ends without an EOF record").arg(entry.name));
            if (cursor.id() == RecordId::Bof) {
                ++depth;
            } else if (cursor.id() == RecordId::Eof) {
                if (depth-- == 0)
                    return;
            } else if (depth == 0) {
                readRecord(cursor);
            }
        }
    }

private:
    // Stores the text of a cell; blank cells come with an empty one. The range is checked first. A
    // blank then only moves lastRowWithCells, while a text also counts against the limit and
    // replaces what an earlier record left at the same place.
    void put(int row, int column, const QString& text) {
        if (row < 0 || row >= kMaxShownRows || column < 0 || column >= kMaxShownColumns)
            damaged(QStringLiteral("a cell lies beyond the sheet's last row or column"));
        m_sheet->lastRowWithCells = std::max(m_sheet->lastRowWithCells, row);
        if (text.isEmpty())
            return;
        if (++m_shown > kMaxShownCells)
            damaged(QStringLiteral("it holds more cells than can be read"));
        m_sheet->cells[row][column] = text;
    }

    // Shows a value as a date when its XF is flagged as one. An index outside the table or a
    // serial number that makes no valid date falls back to the General form.
    QString number(quint16 xf, double value) const {
        if (xf < m_globals.dateXfs.size() && m_globals.dateXfs[xf]) {
            const QDateTime when = dateOfSerial(value, m_globals.from1904);
            if (when.isValid())
                return shownDate(when);
        }
        return generalNumber(value);
    }

    void readRecord(RecordCursor& cursor) {
        const QByteArrayView data = cursor.data();
        switch (cursor.id()) {
        case RecordId::LabelSst: {
            const LabelSstRecord label = LabelSstRecord::decode(data);
            if (label.string >= m_globals.strings.size())
                damaged(QStringLiteral("a cell refers to text %1, which the file does not have")
                            .arg(label.string));
            put(label.row, label.column, m_globals.strings[label.string]);
            break;
        }
        case RecordId::Label: {
            ByteReader in(data, "LABEL record");
            const quint16 row = in.u16();
            const quint16 column = in.u16();
            in.skip(2);
            put(row, column, readLongString(in));
            break;
        }
        case RecordId::Blank: {
            ByteReader in(data, "BLANK record");
            const quint16 row = in.u16();
            put(row, in.u16(), QString());
            break;
        }
        case RecordId::MulBlank: {
            ByteReader in(data, "MULBLANK record");
            const quint16 row = in.u16();
            // The first cell stands for the whole run: blanks store no text, and all of them lie
            // in this row.
            put(row, in.u16(), QString());
            break;
        }
        case kNumber: {
            ByteReader in(data, "NUMBER record");
            const quint16 row = in.u16();
            const quint16 column = in.u16();
            const quint16 xf = in.u16();
            put(row, column, number(xf, in.f64()));
            break;
        }
        case kRk: {
            ByteReader in(data, "RK record");
            const quint16 row = in.u16();
            const quint16 column = in.u16();
            const quint16 xf = in.u16();
            put(row, column, number(xf, rkValue(in.u32())));
            break;
        }
        case kMulRk: {
            ByteReader in(data, "MULRK record");
            const quint16 row = in.u16();
            const quint16 first = in.u16();
            // What remains is a 6-byte pair of XF and RK value for each cell, then the 2-byte last
            // column. Three cells leave 20 bytes, and (20 - 2) / 6 gives 3.
            const qsizetype count = (in.remaining() - 2) / 6;
            for (qsizetype i = 0; i < count; ++i) {
                const quint16 xf = in.u16();
                put(row, first + int(i), number(xf, rkValue(in.u32())));
            }
            break;
        }
        case kBoolErr: {
            ByteReader in(data, "BOOLERR record");
            const quint16 row = in.u16();
            const quint16 column = in.u16();
            in.skip(2);
            const quint8 value = in.u8();
            const bool error = in.u8() != 0;
            put(row, column,
                error   ? errorName(value)
                : value ? QStringLiteral("TRUE")
                        : QStringLiteral("FALSE"));
            break;
        }
        case kFormula:
            readFormula(cursor);
            break;
        default:
            break;
        }
    }

    // The saved result: a number, or a marker for a text (in the STRING record that follows),
    // a boolean, an error or nothing.
    void readFormula(RecordCursor& cursor) {
        ByteReader in(cursor.data(), "FORMULA record");
        const quint16 row = in.u16();
        const quint16 column = in.u16();
        const quint16 xf = in.u16();
        const QByteArrayView result = in.bytes(8);
        // Both top bytes at 0xFF would make the little-endian double a NaN, so the file uses that
        // pattern to mark results that are not numbers.
        if (quint8(result[6]) != 0xFF || quint8(result[7]) != 0xFF) {
            double value = 0;
            std::memcpy(&value, result.data(), sizeof value);
            put(row, column, number(xf, value));
            return;
        }
        switch (quint8(result[0])) {
        case 0:
            if (cursor.peekId() == kString) {
                cursor.next();
                ByteReader text(cursor.data(), "STRING record");
                put(row, column, readLongString(text));
            }
            break;
        case 1:
            put(row, column, result[2] ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
            break;
        case 2:
            put(row, column, errorName(quint8(result[2])));
            break;
        default:
            put(row, column, QString());
            break;
        }
    }

    const Globals& m_globals;
    ShownSheet* m_sheet = nullptr;
    qsizetype m_shown = 0;
};

} // namespace

std::vector<ShownSheet> readShownSheets(const QByteArray& file) {
    const QByteArray stream = unpackWorkbookStream(file);
    const Globals globals = readGlobals(stream);
    SheetReader reader(globals);
    std::vector<ShownSheet> sheets;
    for (const BoundSheetRecord& entry : globals.sheets) {
        if (entry.kind != 0)
            continue; // a chart or macro sheet holds no list
        ShownSheet sheet;
        reader.read(stream, entry, sheet);
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}

} // namespace workbook::xls
