/*
 * Checks that the .xls reader accepts well-formed files and answers damaged ones with a
 * std::runtime_error that gives a reason. Hand-made inputs go from StreamParts through stream(),
 * which lays out the records, and file(), which packs them into a compound document, to
 * readError(). Other tests start from validFile(), made by the real writer, and cut it or
 * overwrite bytes, either in the finished container or in the workbook stream before it is packed
 * again. The random tests use fixed seeds, so a failing round can be repeated.
 */
#include "workbook/xls/BiffRecords.h"
#include "workbook/xls/CompoundDocument.h"
#include "workbook/xls/FormatCodec.h"
#include "workbook/xls/RecordStreamWriter.h"
#include "workbook/xls/XlsReader.h"
#include "workbook/xls/XlsWriter.h"

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>

#include <QRandomGenerator>
#include <QtEndian>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

using namespace workbook;
using namespace workbook::xls;

namespace {
// The message of the error that reading throws, or "" when the file reads.
std::string readError(const QByteArray& file) {
    try {
        readWorkbook(file);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return {};
}

// Builds the shared string table: two 32-bit counts, here both the same, followed by the strings.
// The count is taken from the caller and not from the strings, so a test can claim more strings
// than it supplies.
Record sst(quint32 unique, const QByteArray& strings) {
    QByteArray data(8, '\0');
    qToLittleEndian<quint32>(unique, data.data());
    qToLittleEndian<quint32>(unique, data.data() + 4);
    return Record{RecordId::Sst, data + strings};
}

// The defaults describe a stream with one empty worksheet. A test changes just the members that
// matter to it.
struct StreamParts {
    std::vector<Record> globals;
    std::vector<Record> sheet;
    // One sheet entry is written per element, so the size of this vector sets how many sheets the
    // file claims to have. A number replaces the real position with a false one.
    std::vector<std::optional<quint32>> sheetPositions{
        std::nullopt}; // nullopt: where the sheet lies
    quint16 globalsVersion = kBiff8Version;
    quint8 sheetKind = 0;
    // Clearing this flag alone would still leave the sheet's EOF further down the stream, so the
    // case for settings without an end clears both flags.
    bool globalsEof = true;
    bool sheetEof = true;
};

// A small workbook stream laid out record by record, so a test can damage one part.
QByteArray stream(const StreamParts& parts) {
    RecordStreamWriter out;
    out.write(BofRecord{parts.globalsVersion, kGlobalsSubstream}.encode());
    out.write(fontRecordFor(FontFormat{}).encode());
    // Sixteen formats give the indices 0 to 15, which is why the labels in these tests use 15 as a
    // valid format and 99 as a missing one. They refer to font 0, written just before.
    for (int i = 0; i < 16; ++i)
        out.write(xfRecordFor(CellFormat{}, 0).encode());
    for (const Record& record : parts.globals)
        out.write(record);
    // A record no reader knows, so the stream outgrows the container's small blocks and
    // ends where the test says.
    out.write(0x0868, QByteArray(4200, '\x55'));
    // The sheet entries come before the sheet, whose position is not yet known. The places of
    // their position fields are remembered here and filled in once it is.
    std::vector<qsizetype> fields;
    for (size_t i = 0; i < parts.sheetPositions.size(); ++i) {
        // Skips the four header bytes, record id and length, because the position is the first
        // field of the entry's data.
        fields.push_back(out.position() + 4);
        BoundSheetRecord entry{0, QStringLiteral("Sheet%1").arg(i + 1)};
        entry.kind = parts.sheetKind;
        out.write(entry.encode());
    }
    if (parts.globalsEof)
        out.write(RecordId::Eof, QByteArray());
    const quint32 sheetStart = quint32(out.position());
    // Just one sheet part follows, so each entry without a position of its own gets the same
    // start. Two such entries therefore describe overlapping sheets.
    for (size_t i = 0; i < fields.size(); ++i)
        out.patchU32(fields[i], parts.sheetPositions[i].value_or(sheetStart));
    out.write(BofRecord{kBiff8Version, kWorksheetSubstream}.encode());
    for (const Record& record : parts.sheet)
        out.write(record);
    if (parts.sheetEof)
        out.write(RecordId::Eof, QByteArray());
    return out.take();
}

QByteArray file(const StreamParts& parts) {
    return packWorkbookStream(stream(parts));
}

// A file with enough variety for the damage tests: two sheets, a format with its own font, fill
// and border, row heights, a column width and many texts. It must read without an error, which
// TruncatedFilesAreRefused asserts first.
QByteArray validFile() {
    WorkbookData workbook;
    workbook.sheets.resize(2);
    workbook.sheets[0].name = QStringLiteral("Phone List");
    workbook.sheets[1].name = QStringLiteral("Second");
    CellFormat format;
    format.font.name = QStringLiteral("Century Gothic");
    format.fillColorIndex = 19;
    format.bottom = {kLineStyleContinuous, 15};
    workbook.sheets[0].sheetFormat = workbook.formats.intern(format);
    for (int r = 0; r < 40; ++r) {
        // The texts grow with r * c, from no trailing x in row 0 to 273 in the last cell. Together
        // they hold more than 21,000 characters, far more than the 8224 data bytes of one record,
        // so they have to be spread over several.
        for (int c = 0; c < 8; ++c)
            workbook.sheets[0].cells[r][c] =
                Cell{QStringLiteral("Text %1 \u00e9\u0416 %2").arg(r).arg(QString(r * c, u'x')), 0};
        workbook.sheets[0].rows[r] = RowInfo{15.0 + r, true, -1};
    }
    workbook.sheets[0].columns[3].width = 24.71;
    workbook.sheets[1].cells[0][0] = Cell{QStringLiteral("second"), 0};
    return writeWorkbook(workbook);
}

// Makes a compound document with a single stream of a chosen name, which packWorkbookStream() has
// no parameter for.
QByteArray compoundWith(const char* streamName, const QByteArray& content) {
    GsfOutput* sink = gsf_output_memory_new();
    GsfOutfile* container = gsf_outfile_msole_new(sink);
    GsfOutput* child = gsf_outfile_new_child(container, streamName, FALSE);
    gsf_output_write(child, size_t(content.size()),
                     reinterpret_cast<const guint8*>(content.constData()));
    // The order matters: the child is closed before its container, and closing the container
    // completes the document in the sink. Before that the bytes would be incomplete.
    gsf_output_close(child);
    gsf_output_close(GSF_OUTPUT(container));
    // The memory belongs to the sink, so the bytes are copied before the objects are released.
    const QByteArray bytes(
        reinterpret_cast<const char*>(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink))),
        qsizetype(gsf_output_size(sink)));
    g_object_unref(child);
    g_object_unref(container);
    g_object_unref(sink);
    return bytes;
}

Record label(quint16 row, quint16 column, quint16 xf, quint32 string) {
    return LabelSstRecord{row, column, xf, string}.encode();
}
} // namespace

TEST(XlsReader, HandMadeStreamReads) {
    StreamParts parts;
    // A string is a 16-bit length, a flag byte (0 means one byte per character) and the
    // characters. The size 5 is passed explicitly because the literal contains zero bytes.
    parts.globals = {sst(1, QByteArray("\x02\x00\x00hi", 5))};
    parts.sheet = {label(2, 3, 15, 0)};
    // Shows that the layout of stream() is readable, so the refusals in the next test come from
    // the damage.
    const WorkbookData workbook = readWorkbook(file(parts));
    ASSERT_EQ(workbook.sheets.size(), 1u);
    EXPECT_EQ(workbook.sheets[0].cells.at(2).at(3).text, QStringLiteral("hi"));
}

TEST(XlsReader, DamagedStreamsAreRefusedWithTheirReason) {
    struct Case {
        const char* what;
        std::function<void(StreamParts&)> damage;
        const char* message;
    };
    const QByteArray hi("\x02\x00\x00hi", 5);
    const std::vector<Case> cases = {
        {"missing string",
         [&](StreamParts& p) {
             // The table holds one string, index 0, and the label asks for index 5.
             p.globals = {sst(1, hi)};
             p.sheet = {label(0, 0, 15, 5)};
         },
         "text 5"},
        {"missing format",
         [&](StreamParts& p) {
             p.globals = {sst(1, hi)};
             p.sheet = {label(0, 0, 99, 0)};
         },
         "format 99"},
        {"missing font",
         [](StreamParts& p) { p.globals = {xfRecordFor(CellFormat{}, 9).encode()}; }, "font 9"},
        {"cell beyond the last column",
         [&](StreamParts& p) {
             p.globals = {sst(1, hi)};
             p.sheet = {label(0, 300, 15, 0)};
         },
         "last column"},
        {"sheet beyond the stream", [](StreamParts& p) { p.sheetPositions = {0x7FFFFFF0}; },
         "beyond the end"},
        {"sheet inside the settings", [](StreamParts& p) { p.sheetPositions = {0}; }, "overlaps"},
        {"two sheets in one place",
         [](StreamParts& p) {
             // Both entries are filled in with the same start, so the second sheet lies on top of
             // the first.
             p.sheetPositions = {std::nullopt, std::nullopt};
             // Lengthens the sheet part from the 24 bytes of a bare BOF and EOF. The next case
             // keeps those 24 bytes for fifty sheets and expects a different reason.
             p.sheet = {Record{0x0868, QByteArray(100, 'x')}};
         },
         "overlaps"},
        {"more sheets than the stream holds",
         [](StreamParts& p) {
             p.sheetPositions = std::vector<std::optional<quint32>>(50, std::nullopt);
         },
         "more sheets than it holds"},
        {"settings without end", [](StreamParts& p) { p.globalsEof = p.sheetEof = false; },
         "settings end without an EOF"},
        {"sheet without end",
         [](StreamParts& p) {
             p.sheetEof = false;
             p.sheet = {Record{0x0868, QByteArray(100, 'x')}};
         },
         "sheet \"Sheet1\" ends without an EOF"},
        {"older format", [](StreamParts& p) { p.globalsVersion = 0x0500; }, "older Excel format"},
        {"chart sheet", [](StreamParts& p) { p.sheetKind = 2; }, "not a worksheet"},
        {"no sheets", [](StreamParts& p) { p.sheetPositions.clear(); }, "no sheets"},
        {"active sheet missing", [](StreamParts& p) { p.globals = {Window1Record{4}.encode()}; },
         "active sheet"},
        {"string table claims too much",
         [](StreamParts& p) { p.globals = {sst(0x7FFFFFFF, QByteArray())}; },
         "shorter than it says"},
        {"string longer than its data",
         [](StreamParts& p) { p.globals = {sst(1, QByteArray("\xff\xff\x01zz", 5))}; },
         "shorter than it says"},
        {"label longer than its data",
         [](StreamParts& p) {
             // Row 0, column 0, format 15, then a length of 65535 characters with three actually
             // present.
             p.sheet = {Record{RecordId::Label, QByteArray("\0\0\0\0\x0f\0\xff\xff\0abc", 12)}};
         },
         "LABEL record ends too early"},
        {"short font",
         [](StreamParts& p) {
             // Comes after the valid font and formats that stream() writes, so this record is the
             // one that is too short.
             p.globals = {Record{RecordId::Font, QByteArray(5, '\0')}};
         },
         "FONT record ends too early"},
    };
    for (const Case& c : cases) {
        StreamParts parts;
        c.damage(parts);
        const std::string error = readError(file(parts));
        EXPECT_NE(error, "") << c.what;
        // The fragment ties each case to its own check. Without it, a refusal for an unrelated
        // reason would pass.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

TEST(XlsReader, RecordRunningPastTheStreamIsRefused) {
    QByteArray raw = stream(StreamParts{});
    // The EOF is a bare four-byte header. With it gone, the record appended next still belongs to
    // the sheet.
    raw.chop(4);                           // the sheet's EOF
    raw.append("\xfd\x00\xff\x00\x01", 5); // a LABELSST that claims 255 bytes
    EXPECT_NE(readError(packWorkbookStream(raw)).find("runs past the end"), std::string::npos);
}

TEST(XlsReader, FilesThatAreNoWorkbookAreRefused) {
    EXPECT_NE(readError(QByteArray()).find("empty"), std::string::npos);
    EXPECT_NE(
        readError(QByteArray("Last Name,First Name\nSmith,Anna\n")).find("not a compound document"),
        std::string::npos);
    // The content is an ordinary BIFF8 stream, so the name "Book" is what marks the file as the
    // older format.
    EXPECT_NE(readError(compoundWith("Book", stream(StreamParts{}))).find("Excel 5.0/95"),
              std::string::npos);
    EXPECT_NE(
        readError(compoundWith("WordDocument", QByteArray(5000, 'x'))).find("no workbook stream"),
        std::string::npos);
}

TEST(XlsReader, HeaderClaimingMoreBlocksThanTheFileIsRefused) {
    QByteArray bytes = validFile();
    // Offset 0x2C of the compound document header holds the number of allocation table sectors,
    // and 0x48 below the number of sectors that list further ones. Both values are far beyond what
    // the file could contain.
    qToLittleEndian<quint32>(0x00FFFFFF, bytes.data() + 0x2C);
    EXPECT_NE(readError(bytes).find("claims more blocks"), std::string::npos);
    // Starts again from an undamaged file, so the second error cannot come from the first change.
    bytes = validFile();
    qToLittleEndian<quint32>(0xFFFFFFFF, bytes.data() + 0x48);
    EXPECT_NE(readError(bytes).find("claims more blocks"), std::string::npos);
}

TEST(XlsReader, RandomBytesAreRefused) {
    QRandomGenerator random(7);
    // The sizes lie around 512, the length of the container's header, with some much smaller and
    // larger.
    for (qsizetype size : {1, 7, 511, 512, 513, 4096, 70000}) {
        QByteArray bytes(size, '\0');
        for (char& b : bytes)
            b = char(random.bounded(256));
        EXPECT_NE(readError(bytes), "") << size;
        if (size >= 512) {
            // With the right signature in front, the random bytes get past the first check and
            // reach the code that interprets the header.
            bytes.replace(0, 8, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
            EXPECT_NE(readError(bytes), "") << size;
        }
    }
}

TEST(XlsReader, TruncatedFilesAreRefused) {
    const QByteArray bytes = validFile();
    ASSERT_EQ(readError(bytes), "");
    // The step is a little less than a 512-byte sector, so the cuts fall at shifting places within
    // sectors: 509, then 506 bytes into the second one, and so on. The full size is never tried,
    // since that file reads.
    for (qsizetype size = 0; size < bytes.size(); size += 509)
        EXPECT_NE(readError(bytes.left(size)), "") << size;
}

TEST(XlsReader, DamagedBytesNeverCrashOrHang) {
    const QByteArray original = validFile();
    QRandomGenerator random(20141122);
    int refused = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = original;
        const int changes = 1 + random.bounded(8);
        for (int k = 0; k < changes; ++k) {
            // Mostly inside the workbook stream, sometimes in the container's own blocks.
            const qsizetype at = random.bounded(4) ? 512 + random.bounded(bytes.size() - 512)
                                                   : random.bounded(bytes.size());
            bytes[at] = char(random.bounded(256));
        }
        // Both outcomes are accepted, because a changed byte may do no harm. Another exception
        // type or a crash would fail the test.
        try {
            readWorkbook(bytes);
        } catch (const std::runtime_error& error) {
            EXPECT_STRNE(error.what(), "");
            ++refused;
        }
    }
    // Guards against a test that proves nothing because no change ever reached something the
    // reader checks.
    EXPECT_GT(refused, 0);
}

TEST(XlsReader, DamagedWorkbookStreamsNeverCrashOrHang) {
    // Damaging the unpacked stream and packing it again leaves the container intact, so the
    // changes reach the record reader instead of being caught at the container.
    const QByteArray original = unpackWorkbookStream(validFile());
    QRandomGenerator random(1996);
    // XLS_DAMAGE_ROUNDS asks for a longer soak than the suite's default.
    const int rounds = qEnvironmentVariableIntValue("XLS_DAMAGE_ROUNDS") > 0
                           ? qEnvironmentVariableIntValue("XLS_DAMAGE_ROUNDS")
                           : 3000;
    int refused = 0;
    for (int round = 0; round < rounds; ++round) {
        QByteArray stream = original;
        const int changes = 1 + random.bounded(4);
        // A cut at position 0 empties the stream. No position could be drawn from it after that,
        // so the loop ends and the empty stream is read as it is.
        for (int k = 0; k < changes && !stream.isEmpty(); ++k) {
            const qsizetype at = random.bounded(stream.size());
            switch (random.bounded(3)) {
            case 0:
                stream[at] = char(random.bounded(256));
                break;
            case 1: // a length or count at its largest
                stream[at] = '\xff';
                if (at + 1 < stream.size())
                    stream[at + 1] = '\xff';
                break;
            default:
                stream.truncate(at);
                break;
            }
        }
        try {
            readWorkbook(packWorkbookStream(stream));
        } catch (const std::runtime_error& error) {
            EXPECT_STRNE(error.what(), "");
            ++refused;
        }
    }
    // On average one change in three cuts the stream, so refusals must be common: more than 300 in
    // the default 3000 rounds.
    EXPECT_GT(refused, rounds / 10);
}
