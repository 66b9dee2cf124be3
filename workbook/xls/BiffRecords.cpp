/*
 * Converts between the fields of BIFF8 records and their bytes. An encode() writes its fields in
 * file order to a ByteWriter, whose buffer then becomes the data of a Record; a decode() reads
 * that order back through a ByteReader and skips what the program does not keep. The order and
 * width of the calls are the file format, so a change on one side needs the same change on the
 * other. Decoders leave bytes after the last field they need unread. No state is shared between
 * records.
 */
#include "workbook/xls/BiffRecords.h"

#include "workbook/xls/ByteReader.h"
#include "workbook/xls/ByteWriter.h"
#include "workbook/xls/XlsStrings.h"

namespace workbook::xls {

namespace {
// Taking the buffer empties the writer, so this has to be the last step of an encode().
Record made(quint16 id, ByteWriter& out) {
    return Record{id, out.take()};
}
} // namespace

Record BofRecord::encode() const {
    ByteWriter out;
    out.u16(version);
    out.u16(substream);
    out.u16(0x0DBB); // build
    out.u16(0x07CC); // year
    out.u32(0);      // file history
    out.u32(0x0006); // lowest version that can read the file
    return made(RecordId::Bof, out);
}

// Needs just the first four bytes, so a shorter BOF of an older version decodes too. The version
// comes back unchecked, for the caller to compare with kBiff8Version.
BofRecord BofRecord::decode(QByteArrayView data) {
    ByteReader in(data, "BOF record");
    BofRecord bof;
    bof.version = in.u16();
    bof.substream = in.u16();
    return bof;
}

// The caller sets the id, which lets one type serve every record that holds a single word.
// decode() returns the bare value because its caller has already matched the id.
Record WordRecord::encode() const {
    ByteWriter out;
    out.u16(value);
    return made(id, out);
}

quint16 WordRecord::decode(QByteArrayView data, const char* what) {
    ByteReader in(data, what);
    return in.u16();
}

Record NumberRecord::encode() const {
    ByteWriter out;
    out.f64(value);
    return made(id, out);
}

double NumberRecord::decode(QByteArrayView data, const char* what) {
    ByteReader in(data, what);
    return in.f64();
}

Record WriteAccessRecord::encode() const {
    // The user name, padded with spaces to a fixed 112 bytes.
    constexpr qsizetype kSize = 112;
    ByteWriter out;
    // Cuts the name to 53 characters. Even at two bytes each they take 106 bytes, and with three
    // for the length and flags 109, so the padding count below stays positive.
    writeLongString(out, user.left(kSize / 2 - 3));
    QByteArray data = out.take();
    data.append(kSize - data.size(), ' ');
    return Record{RecordId::WriteAccess, data};
}

Record TabIdRecord::encode() const {
    ByteWriter out;
    // Numbers the sheets from 1: three sheets give the words 1, 2, 3. A count of zero gives a
    // record without data.
    for (int i = 1; i <= sheetCount; ++i)
        out.u16(unsigned(i));
    return made(RecordId::TabId, out);
}

Record Window1Record::encode() const {
    ByteWriter out;
    // A twip is 1/20 point, so 360 is 18 points.
    out.u16(360);    // left, in twips
    out.u16(270);    // top
    out.u16(14940);  // width
    out.u16(9150);   // height
    out.u16(0x0038); // scroll bars and sheet tabs shown
    out.u16(activeSheet);
    out.u16(0);   // first tab shown
    out.u16(1);   // selected tabs
    out.u16(600); // tab bar width, per mille of the window
    return made(RecordId::Window1, out);
}

Window1Record Window1Record::decode(QByteArrayView data) {
    ByteReader in(data, "WINDOW1 record");
    // Passes over the window's position and size and the flags, five words of two bytes.
    in.skip(10);
    Window1Record window;
    window.activeSheet = in.u16();
    return window;
}

Record FontRecord::encode() const {
    ByteWriter out;
    // 200 twips make a 10-point font.
    out.u16(heightTwips);
    // Bit 0 repeats boldness for readers of older versions, which look there rather than
    // at the weight.
    out.u16((weight >= kFontWeightBold ? 0x0001 : 0) | (italic ? 0x0002 : 0));
    out.u16(colour);
    out.u16(weight);
    out.u16(0); // no superscript or subscript
    out.u8(0);  // no underline
    out.u8(0);  // family
    out.u8(0);  // character set
    out.u8(0);
    writeShortString(out, name);
    return made(RecordId::Font, out);
}

FontRecord FontRecord::decode(QByteArrayView data) {
    ByteReader in(data, "FONT record");
    FontRecord font;
    font.heightTwips = in.u16();
    // Bit 0, the repeated boldness, is dropped here; the weight read below decides.
    font.italic = in.u16() & 0x0002;
    font.colour = in.u16();
    font.weight = in.u16();
    // The superscript word and the four single bytes that encode() writes before the name.
    in.skip(6);
    font.name = readShortString(in);
    return font;
}

Record XfRecord::encode() const {
    ByteWriter out;
    out.u16(font);
    out.u16(numberFormat);
    // Bits 0 to 2 are the flags and bits 4 to 15 the parent. A locked style XF with kNoParentStyle
    // gives 0x0001 | 0x0004 | 0xFFF0 = 0xFFF5; a locked cell XF with parent 0 gives 0x0001.
    out.u16(unsigned(locked) | unsigned(hidden) << 1 | unsigned(style) << 2 |
            unsigned(parent & 0xFFF) << 4);
    // Horizontal 0 with kVerticalBottom gives 0x20, and wrapping makes it 0x28. The masks keep a
    // value too large for its field out of the neighbouring bits.
    out.u8(unsigned(horizontal & 7) | unsigned(wrap) << 3 | unsigned(vertical & 7) << 4);
    out.u8(0); // no rotation
    out.u8(0); // no indent, no shrinking, reading order from the context
    out.u8(usedAttributes);
    // Four bits for each line, then seven for each colour. Thin lines on all sides with left and
    // right colour 64 give 0x20401111.
    out.u32(quint32(leftLine & 15) | quint32(rightLine & 15) << 4 | quint32(topLine & 15) << 8 |
            quint32(bottomLine & 15) << 12 | quint32(leftColour & 127) << 16 |
            quint32(rightColour & 127) << 23);
    // Bits 14 to 25 stay zero, so there is no diagonal line. A solid pattern adds 0x04000000.
    out.u32(quint32(topColour & 127) | quint32(bottomColour & 127) << 7 |
            quint32(pattern & 63) << 26);
    // The default colours 64 and 65 give 64 + 65 * 128 = 0x20C0.
    out.u16(unsigned(patternColour & 127) | unsigned(patternBackground & 127) << 7);
    return made(RecordId::Xf, out);
}

XfRecord XfRecord::decode(QByteArrayView data) {
    ByteReader in(data, "XF record");
    XfRecord xf;
    xf.font = in.u16();
    xf.numberFormat = in.u16();
    const quint16 protection = in.u16();
    xf.locked = protection & 0x0001;
    xf.hidden = protection & 0x0002;
    xf.style = protection & 0x0004;
    // The shift leaves exactly the twelve bits of the parent, so no mask is needed: 0xFFF5 becomes
    // 0xFFF, kNoParentStyle.
    xf.parent = protection >> 4;
    const quint8 alignment = in.u8();
    xf.horizontal = alignment & 7;
    xf.wrap = alignment & 0x08;
    xf.vertical = (alignment >> 4) & 7;
    // The rotation byte and the byte of indent, shrinking and reading order.
    in.skip(2);
    xf.usedAttributes = in.u8();
    const quint32 border1 = in.u32();
    xf.leftLine = border1 & 15;
    xf.rightLine = (border1 >> 4) & 15;
    xf.topLine = (border1 >> 8) & 15;
    xf.bottomLine = (border1 >> 12) & 15;
    xf.leftColour = (border1 >> 16) & 127;
    xf.rightColour = (border1 >> 23) & 127;
    const quint32 border2 = in.u32();
    xf.topColour = border2 & 127;
    xf.bottomColour = (border2 >> 7) & 127;
    xf.pattern = (border2 >> 26) & 63;
    const quint16 colours = in.u16();
    xf.patternColour = colours & 127;
    xf.patternBackground = (colours >> 7) & 127;
    return xf;
}

Record StyleRecord::encode() const {
    ByteWriter out;
    // The top bit marks a built-in style, which is stored with a code in place of a name.
    out.u16(0x8000 | (xf & 0xFFF)); // built in
    out.u8(0);                      // "Normal"
    out.u8(0xFF);                   // no outline level
    return made(RecordId::Style, out);
}

Record BoundSheetRecord::encode() const {
    ByteWriter out;
    // Has a fixed width and stands first, so a position not yet known can be encoded as 0 and
    // overwritten later without moving other bytes.
    out.u32(position);
    out.u8(visibility);
    out.u8(kind);
    writeShortString(out, name);
    return made(RecordId::BoundSheet, out);
}

BoundSheetRecord BoundSheetRecord::decode(QByteArrayView data) {
    ByteReader in(data, "BOUNDSHEET record");
    BoundSheetRecord sheet;
    sheet.position = in.u32();
    sheet.visibility = in.u8();
    sheet.kind = in.u8();
    sheet.name = readShortString(in);
    return sheet;
}

// Each bucket takes eight bytes after the leading word. With 8 strings to a bucket, 100 strings
// need 13 buckets, and the data is 2 + 13 * 8 = 106 bytes.
Record ExtSstRecord::encode() const {
    ByteWriter out;
    out.u16(stringsPerBucket);
    for (const Bucket& bucket : buckets) {
        out.u32(bucket.streamPosition);
        out.u16(bucket.recordOffset);
        out.u16(0);
    }
    return made(RecordId::ExtSst, out);
}

// The ends are one past the last used row and column: cells in rows 0 to 9 and columns 0 to 2 are
// written as 0, 10, 0, 3.
Record DimensionsRecord::encode() const {
    ByteWriter out;
    out.u32(firstRow);
    out.u32(rowEnd);
    out.u16(firstColumn);
    out.u16(columnEnd);
    out.u16(0);
    return made(RecordId::Dimensions, out);
}

Record RowRecord::encode() const {
    ByteWriter out;
    out.u16(row);
    out.u16(firstColumn);
    out.u16(columnEnd);
    out.u16(heightTwips);
    out.u16(0);
    out.u16(0);
    // Low byte: the option flags; high byte: always 1.
    out.u16(0x0100 | (customHeight ? 0x40 : 0) | (formatted ? 0x80 : 0));
    // Without the formatted flag xf is not written; the default cell format 15 takes its place. A
    // row's own format therefore needs both fields set.
    out.u16(formatted ? (xf & 0xFFF) : 15);
    return made(RecordId::Row, out);
}

RowRecord RowRecord::decode(QByteArrayView data) {
    ByteReader in(data, "ROW record");
    RowRecord row;
    row.row = in.u16();
    row.firstColumn = in.u16();
    row.columnEnd = in.u16();
    // The top bit is a flag and not part of the height: 0x80FF reads as 255 twips, or 12.75
    // points.
    row.heightTwips = in.u16() & 0x7FFF;
    in.skip(4);
    const quint16 options = in.u16();
    row.customHeight = options & 0x40;
    row.formatted = options & 0x80;
    row.xf = in.u16() & 0xFFF;
    return row;
}

// Both first and last belong to the range, so a single column has the same number in both. A width
// of 2304 is nine digits, 9 * 256.
Record ColInfoRecord::encode() const {
    ByteWriter out;
    out.u16(first);
    out.u16(last);
    out.u16(width);
    out.u16(xf);
    out.u16(userSet ? 0x0002 : 0);
    out.u16(0);
    return made(RecordId::ColInfo, out);
}

// The closing reserved word is not read, so a record that ends before it is accepted.
ColInfoRecord ColInfoRecord::decode(QByteArrayView data) {
    ByteReader in(data, "COLINFO record");
    ColInfoRecord column;
    column.first = in.u16();
    column.last = in.u16();
    column.width = in.u16();
    column.xf = in.u16() & 0xFFF;
    column.userSet = in.u16() & 0x0002;
    return column;
}

Record LabelSstRecord::encode() const {
    ByteWriter out;
    out.u16(row);
    out.u16(column);
    out.u16(xf);
    out.u32(string);
    return made(RecordId::LabelSst, out);
}

// The string index and the format come back as read. Their ranges depend on other records, so they
// have to be checked where they are looked up.
LabelSstRecord LabelSstRecord::decode(QByteArrayView data) {
    ByteReader in(data, "LABELSST record");
    LabelSstRecord label;
    label.row = in.u16();
    label.column = in.u16();
    label.xf = in.u16();
    label.string = in.u32();
    return label;
}

// A cell that has a format but no content, laid out like LABELSST without the string index.
Record BlankRecord::encode() const {
    ByteWriter out;
    out.u16(row);
    out.u16(column);
    out.u16(xf);
    return made(RecordId::Blank, out);
}

BlankRecord BlankRecord::decode(QByteArrayView data) {
    ByteReader in(data, "BLANK record");
    BlankRecord blank;
    blank.row = in.u16();
    blank.column = in.u16();
    blank.xf = in.u16();
    return blank;
}

Record DefaultRowHeightRecord::encode() const {
    ByteWriter out;
    out.u16(0);
    out.u16(heightTwips);
    return made(RecordId::DefaultRowHeight, out);
}

DefaultRowHeightRecord DefaultRowHeightRecord::decode(QByteArrayView data) {
    ByteReader in(data, "DEFAULTROWHEIGHT record");
    // The option word, which encode() writes as 0.
    in.skip(2);
    DefaultRowHeightRecord height;
    height.heightTwips = in.u16();
    return height;
}

namespace {
constexpr quint16 kSetupPortrait = 0x0002;
// Set when the printer fields are not meant, the reverse of printerDataValid; encode() and
// decode() both turn it round.
constexpr quint16 kSetupNoPrinterData = 0x0004;
constexpr quint16 kSetupNotes = 0x0020;
constexpr quint16 kSetupNotesAtEnd = 0x0200;
} // namespace

Record SetupRecord::encode() const {
    ByteWriter out;
    out.u16(paperSize);
    out.u16(scale);
    out.u16(1); // first page number
    out.u16(fitWidth);
    out.u16(fitHeight);
    // The defaults give 0x0002. Landscape with notes printed at the end gives 0x0020 | 0x0200 =
    // 0x0220.
    out.u16((portrait ? kSetupPortrait : 0) | (printerDataValid ? 0 : kSetupNoPrinterData) |
            (printNotes ? kSetupNotes : 0) | (notesAtEnd ? kSetupNotesAtEnd : 0));
    out.u16(600); // horizontal and vertical print resolution
    out.u16(600);
    out.f64(headerMargin);
    out.f64(footerMargin);
    out.u16(1); // copies
    return made(RecordId::Setup, out);
}

SetupRecord SetupRecord::decode(QByteArrayView data) {
    ByteReader in(data, "SETUP record");
    SetupRecord setup;
    setup.paperSize = in.u16();
    setup.scale = in.u16();
    in.skip(2);
    setup.fitWidth = in.u16();
    setup.fitHeight = in.u16();
    const quint16 options = in.u16();
    setup.portrait = options & kSetupPortrait;
    setup.printerDataValid = !(options & kSetupNoPrinterData);
    setup.printNotes = options & kSetupNotes;
    setup.notesAtEnd = options & kSetupNotesAtEnd;
    // The two print resolutions. The number of copies after the margins stays unread.
    in.skip(4);
    setup.headerMargin = in.f64();
    setup.footerMargin = in.f64();
    return setup;
}

namespace {
// Grid lines, headers and zeros shown, the automatic grid colour, outline symbols.
constexpr quint16 kWindow2Shown = 0x00B6;
constexpr quint16 kWindow2Selected = 0x0200;
constexpr quint16 kWindow2Active = 0x0400;
} // namespace

Record Window2Record::encode() const {
    ByteWriter out;
    // The selected sheet gets 0x06B6, the others 0x00B6. WINDOW1 declares one selected tab, so one
    // sheet of the workbook should have this set.
    out.u16(kWindow2Shown | (selected ? kWindow2Selected | kWindow2Active : 0));
    out.u16(0);                // top row shown
    out.u16(0);                // left column shown
    out.u32(kColourAutomatic); // grid colour
    out.u16(0);                // zoom of the page break preview: default
    out.u16(0);                // zoom of the normal view: default
    out.u32(0);
    return made(RecordId::Window2, out);
}

Record SelectionRecord::encode() const {
    ByteWriter out;
    out.u8(3); // the only pane of a sheet without splits
    out.u16(activeRow);
    out.u16(activeColumn);
    out.u16(0); // the active cell lies in the first range
    out.u16(1); // one range
    out.u16(firstRow);
    out.u16(lastRow);
    out.u8(firstColumn);
    out.u8(lastColumn);
    return made(RecordId::Selection, out);
}

SelectionRecord SelectionRecord::decode(QByteArrayView data) {
    ByteReader in(data, "SELECTION record");
    SelectionRecord selection;
    in.skip(1);
    selection.activeRow = in.u16();
    selection.activeColumn = in.u16();
    in.skip(2);
    // With no ranges there is nothing more to read, and going on could run past the end and throw.
    // The active cell becomes the selection instead; its column is cut to eight bits, the width of
    // a range's columns.
    if (in.u16() == 0) {
        selection.firstRow = selection.lastRow = selection.activeRow;
        selection.firstColumn = selection.lastColumn = quint8(selection.activeColumn);
        return selection;
    }
    // Takes the first range; further ones are left unread.
    selection.firstRow = in.u16();
    selection.lastRow = in.u16();
    selection.firstColumn = in.u8();
    selection.lastColumn = in.u8();
    return selection;
}

} // namespace workbook::xls

namespace workbook::xls {

namespace {
constexpr quint16 kNameBuiltIn = 0x0020;
constexpr quint8 kBuiltInPrintTitles = 0x07;
constexpr quint8 kTokenArea3d = 0x3B;
constexpr quint16 kInternalBookMarker = 0x0401;
constexpr quint16 kLastColumn = 0x00FF;
// Drops the flags in the two top bits that mark a reference's row or column as relative.
constexpr quint16 kReferenceColumnMask = 0x00FF;
// One byte for the token, two for the reference, four for the rows and four for the columns.
constexpr quint16 kArea3dSize = 11;
} // namespace

Record HeaderFooterRecord::encode() const {
    ByteWriter out;
    if (!text.isEmpty())
        writeLongString(out, text);
    return made(id, out);
}

QString HeaderFooterRecord::decode(QByteArrayView data, const char* what) {
    // Empty data means no header or footer. Without this test reading the string's length would
    // throw.
    if (data.isEmpty())
        return QString();
    ByteReader in(data, what);
    return readLongString(in);
}

Record InternalSupBookRecord::encode() const {
    ByteWriter out;
    out.u16(sheetCount);
    out.u16(kInternalBookMarker);
    return made(RecordId::SupBook, out);
}

// Writes six bytes for each entry, naming the sheet as both first and last of its span. An entry's
// place in the list is the number PrintTitlesNameRecord keeps as reference, so reordering sheets
// changes what those formulas point to.
Record ExternSheetRecord::encode() const {
    ByteWriter out;
    out.u16(unsigned(sheets.size()));
    for (const quint16 sheet : sheets) {
        out.u16(0); // the internal book, the first SUPBOOK
        out.u16(sheet);
        out.u16(sheet);
    }
    return made(RecordId::ExternSheet, out);
}

Record PrintTitlesNameRecord::encode() const {
    ByteWriter out;
    out.u16(kNameBuiltIn);
    out.u8(0);            // no keyboard shortcut
    out.u8(1);            // the name: one character, the built-in name's code
    out.u16(kArea3dSize); // the formula's size
    out.u16(0);
    // Sheet 2 is stored as 3, because 0 means a name that belongs to the whole workbook.
    out.u16(sheet + 1u); // the sheet the name belongs to, 1-based
    out.zeros(4);        // no menu text, description, help topic or status bar text
    out.u8(0);           // compressed characters
    out.u8(kBuiltInPrintTitles);
    out.u8(kTokenArea3d);
    out.u16(reference);
    out.u16(firstRow);
    out.u16(lastRow);
    out.u16(0); // columns A to IV, absolute
    out.u16(kLastColumn);
    return made(RecordId::Name, out);
}

// Reads the fixed 15 bytes before judging anything, so a NAME shorter than that throws, while a
// complete one of another kind gives nothing.
std::optional<PrintTitlesNameRecord> PrintTitlesNameRecord::decode(QByteArrayView data) {
    ByteReader in(data, "NAME record");
    const quint16 options = in.u16();
    in.u8();
    const quint8 nameLength = in.u8();
    const quint16 formulaSize = in.u16();
    in.u16();
    const quint16 sheet = in.u16();
    for (int i = 0; i < 4; ++i)
        in.u8();
    const bool highByte = in.u8() & kHighByteFlag;
    // Rejecting sheet 0 also keeps the subtraction below from wrapping round to 65535.
    if (!(options & kNameBuiltIn) || nameLength != 1 || sheet == 0)
        return std::nullopt;
    const quint16 code = highByte ? in.u16() : in.u8();
    // The order matters: the last test reads the token byte, which leaves the reader at the
    // reference.
    if (code != kBuiltInPrintTitles || formulaSize != kArea3dSize || in.u8() != kTokenArea3d)
        return std::nullopt;
    PrintTitlesNameRecord name;
    name.sheet = quint16(sheet - 1);
    name.reference = in.u16();
    name.firstRow = in.u16();
    name.lastRow = in.u16();
    const quint16 firstColumn = in.u16() & kReferenceColumnMask;
    const quint16 lastColumn = in.u16() & kReferenceColumnMask;
    // Accepts whole rows in ascending order: columns 0 to 255, with the first row not below the
    // last.
    if (firstColumn != 0 || lastColumn != kLastColumn || name.firstRow > name.lastRow)
        return std::nullopt;
    return name;
}

} // namespace workbook::xls
