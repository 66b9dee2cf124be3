#pragma once

#include "workbook/xls/BiffRecord.h"

#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

// The records of a workbook stream this program writes and reads, one small type each:
// the fields it uses, encode() for the record's data, decode() to read it back. decode()
// throws std::runtime_error when the data is too short.
namespace workbook::xls {

constexpr quint16 kBiff8Version = 0x0600;
constexpr quint16 kGlobalsSubstream = 0x0005;
constexpr quint16 kWorksheetSubstream = 0x0010;

struct BofRecord {
    quint16 version = kBiff8Version;
    quint16 substream = kGlobalsSubstream;
    Record encode() const;
    static BofRecord decode(QByteArrayView data);
};

// A record whose data is one 16-bit number (flags, counts, code page, widths).
struct WordRecord {
    quint16 id = 0;
    quint16 value = 0;
    Record encode() const;
    static quint16 decode(QByteArrayView data, const char* what);
};

// A record whose data is one floating-point number (the page margins, in inches).
struct NumberRecord {
    quint16 id = 0;
    double value = 0;
    Record encode() const;
    static double decode(QByteArrayView data, const char* what);
};

struct WriteAccessRecord {
    QString user;
    Record encode() const;
};

struct TabIdRecord {
    int sheetCount = 1;
    Record encode() const;
};

struct Window1Record {
    quint16 activeSheet = 0;
    Record encode() const;
    static Window1Record decode(QByteArrayView data);
};

constexpr quint16 kFontWeightRegular = 400;
constexpr quint16 kFontWeightBold = 700;
constexpr quint16 kFontColourAutomatic = 0x7FFF;

struct FontRecord {
    quint16 heightTwips = 200;
    bool italic = false;
    quint16 colour = kFontColourAutomatic;
    quint16 weight = kFontWeightRegular;
    QString name = QStringLiteral("Arial");
    Record encode() const;
    static FontRecord decode(QByteArrayView data);
};

constexpr quint8 kColourAutomatic = 64; // borders and patterns
constexpr quint8 kColourWindowBackground = 65;
constexpr quint8 kLineNone = 0;
constexpr quint8 kLineThin = 1;
constexpr quint8 kPatternNone = 0;
constexpr quint8 kPatternSolid = 1;
constexpr quint8 kVerticalBottom = 2;
constexpr quint16 kNoParentStyle = 0xFFF;
// The option byte that says which groups of attributes an XF sets itself (number format,
// font, alignment, border, pattern, protection).
constexpr quint8 kAllAttributesUsed = 0xFC;

struct XfRecord {
    quint16 font = 0;
    quint16 numberFormat = 0;
    bool locked = true;
    bool hidden = false;
    bool style = false;
    quint16 parent = 0;
    quint8 horizontal = 0;
    bool wrap = false;
    quint8 vertical = kVerticalBottom;
    quint8 usedAttributes = kAllAttributesUsed;
    quint8 leftLine = kLineNone, rightLine = kLineNone, topLine = kLineNone, bottomLine = kLineNone;
    quint8 leftColour = 0, rightColour = 0, topColour = 0, bottomColour = 0;
    quint8 pattern = kPatternNone;
    quint8 patternColour = kColourAutomatic;
    quint8 patternBackground = kColourWindowBackground;
    Record encode() const;
    static XfRecord decode(QByteArrayView data);
};

// The built-in "Normal" style on its style XF.
struct StyleRecord {
    quint16 xf = 0;
    Record encode() const;
};

struct BoundSheetRecord {
    quint32 position = 0; // of the sheet's BOF in the stream; the first field of the data
    QString name;
    quint8 visibility = 0;
    quint8 kind = 0; // 0 worksheet
    Record encode() const;
    static BoundSheetRecord decode(QByteArrayView data);
};

struct ExtSstRecord {
    struct Bucket {
        quint32 streamPosition = 0; // of the first string of the bucket
        quint16 recordOffset = 0;   // of that string from the start of its record's header
    };
    quint16 stringsPerBucket = 8;
    std::vector<Bucket> buckets;
    Record encode() const;
};

struct DimensionsRecord {
    quint32 firstRow = 0, rowEnd = 0;
    quint16 firstColumn = 0, columnEnd = 0;
    Record encode() const;
};

struct RowRecord {
    quint16 row = 0;
    quint16 firstColumn = 0, columnEnd = 0;
    quint16 heightTwips = 255;
    bool customHeight = false; // the height is its own, not the one the font would give
    bool formatted = false;    // xf is the row's own format
    quint16 xf = 15;
    Record encode() const;
    static RowRecord decode(QByteArrayView data);
};

struct ColInfoRecord {
    quint16 first = 0, last = 0;
    quint16 width = 0; // 1/256 of the standard font's digit width, padding included
    quint16 xf = 15;
    bool userSet = false;
    Record encode() const;
    static ColInfoRecord decode(QByteArrayView data);
};

struct LabelSstRecord {
    quint16 row = 0, column = 0, xf = 15;
    quint32 string = 0;
    Record encode() const;
    static LabelSstRecord decode(QByteArrayView data);
};

struct BlankRecord {
    quint16 row = 0, column = 0, xf = 15;
    Record encode() const;
    static BlankRecord decode(QByteArrayView data);
};

struct DefaultRowHeightRecord {
    quint16 heightTwips = 255;
    Record encode() const;
    static DefaultRowHeightRecord decode(QByteArrayView data);
};

struct SetupRecord {
    quint16 paperSize = 9;
    quint16 scale = 100;
    quint16 fitWidth = 1, fitHeight = 1;
    bool portrait = true;
    bool printNotes = false;
    bool notesAtEnd = false;
    bool printerDataValid = true;                  // paper size, scale and orientation are meant
    double headerMargin = 0.3, footerMargin = 0.3; // inches
    Record encode() const;
    static SetupRecord decode(QByteArrayView data);
};

constexpr quint16 kWsBoolFitToPage = 0x0100;
constexpr quint16 kWsBoolDefault = 0x04C1;

// A page header or footer: its sections with their codes ("&CPage &P of &N"); empty data
// for none.
struct HeaderFooterRecord {
    quint16 id = 0;
    QString text;
    Record encode() const;
    static QString decode(QByteArrayView data, const char* what);
};

// The workbook's own sheets as the one book that 3-D references point into.
struct InternalSupBookRecord {
    quint16 sheetCount = 1;
    Record encode() const;
};

// References into the sheets of the internal book, one sheet each.
struct ExternSheetRecord {
    std::vector<quint16> sheets;
    Record encode() const;
};

// The built-in name Print_Titles of one sheet for repeated whole rows, its formula one
// 3-D area reference of all columns with absolute rows.
struct PrintTitlesNameRecord {
    quint16 sheet = 0;     // 0-based
    quint16 reference = 0; // the EXTERNSHEET entry of the sheet
    quint16 firstRow = 0, lastRow = 0;
    Record encode() const;
    // Nothing when the name is another one or its formula is not such a reference.
    static std::optional<PrintTitlesNameRecord> decode(QByteArrayView data);
};

struct Window2Record {
    bool selected = false; // the sheet shown when the workbook opens
    Record encode() const;
};

struct SelectionRecord {
    quint16 activeRow = 0, activeColumn = 0;
    quint16 firstRow = 0, lastRow = 0;
    quint8 firstColumn = 0, lastColumn = 0;
    Record encode() const;
    static SelectionRecord decode(QByteArrayView data);
};

} // namespace workbook::xls
