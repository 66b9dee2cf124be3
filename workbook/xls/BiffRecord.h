/*
 * Gives the program its common picture of a BIFF8 record: a number and a block of bytes. Encoders
 * fill a Record, and decoders are handed its data alone, so the number has to be matched against
 * RecordId before a decoder is picked. The four header bytes are not in data, so a stream position
 * has to count them on top.
 */
#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace workbook::xls {

// One record of a workbook stream: its identifier and its data, without the four-byte
// header. A record holds at most kMaxRecordData bytes; longer data goes on in CONTINUE
// records.
struct Record {
    quint16 id = 0;
    // An offset counted from the record's header is kRecordHeaderSize more than the index in here:
    // a string at data[8] has offset 12.
    QByteArray data;
};

// If 10000 bytes are cut by size alone, 8224 stay in the first record and 1776 go into a CONTINUE
// record. The header is not part of the limit.
constexpr qsizetype kMaxRecordData = 8224;
constexpr qsizetype kRecordHeaderSize = 4;

// The BIFF8 record numbers this writer and reader know, by name.
struct RecordId {
    // The list is not strictly in numeric order: ColInfo (0x007D) stands last and Xf (0x00E0)
    // comes after InterfaceEnd (0x00E2). Search the whole list before adding a number.
    static constexpr quint16 Eof = 0x000A;
    static constexpr quint16 CalcCount = 0x000C;
    static constexpr quint16 CalcMode = 0x000D;
    static constexpr quint16 Precision = 0x000E;
    static constexpr quint16 RefMode = 0x000F;
    static constexpr quint16 Delta = 0x0010;
    static constexpr quint16 Iteration = 0x0011;
    static constexpr quint16 Protect = 0x0012;
    static constexpr quint16 Password = 0x0013;
    static constexpr quint16 Header = 0x0014;
    static constexpr quint16 Footer = 0x0015;
    static constexpr quint16 ExternSheet = 0x0017;
    static constexpr quint16 Name = 0x0018;
    static constexpr quint16 WindowProtect = 0x0019;
    static constexpr quint16 Selection = 0x001D;
    static constexpr quint16 DateMode = 0x0022;
    static constexpr quint16 LeftMargin = 0x0026;
    static constexpr quint16 RightMargin = 0x0027;
    static constexpr quint16 TopMargin = 0x0028;
    static constexpr quint16 BottomMargin = 0x0029;
    static constexpr quint16 PrintHeaders = 0x002A;
    static constexpr quint16 PrintGridlines = 0x002B;
    static constexpr quint16 Font = 0x0031;
    static constexpr quint16 Continue = 0x003C;
    static constexpr quint16 Window1 = 0x003D;
    static constexpr quint16 Backup = 0x0040;
    static constexpr quint16 CodePage = 0x0042;
    static constexpr quint16 DefColWidth = 0x0055;
    static constexpr quint16 WriteAccess = 0x005C;
    static constexpr quint16 SaveRecalc = 0x005F;
    static constexpr quint16 Guts = 0x0080;
    static constexpr quint16 WsBool = 0x0081;
    static constexpr quint16 GridSet = 0x0082;
    static constexpr quint16 HCenter = 0x0083;
    static constexpr quint16 VCenter = 0x0084;
    static constexpr quint16 BoundSheet = 0x0085;
    static constexpr quint16 Country = 0x008C;
    static constexpr quint16 HideObj = 0x008D;
    static constexpr quint16 FnGroupCount = 0x009C;
    static constexpr quint16 StandardWidth = 0x0099;
    static constexpr quint16 Setup = 0x00A1;
    static constexpr quint16 Mms = 0x00C1;
    static constexpr quint16 MulBlank = 0x00BE;
    static constexpr quint16 BookBool = 0x00DA;
    static constexpr quint16 InterfaceHdr = 0x00E1;
    static constexpr quint16 InterfaceEnd = 0x00E2;
    static constexpr quint16 Xf = 0x00E0;
    static constexpr quint16 Sst = 0x00FC;
    // Holds an index into the strings of Sst, where Label carries its text in the record itself.
    static constexpr quint16 LabelSst = 0x00FD;
    static constexpr quint16 ExtSst = 0x00FF;
    static constexpr quint16 TabId = 0x013D;
    static constexpr quint16 UsesElfs = 0x0160;
    static constexpr quint16 Dsf = 0x0161;
    static constexpr quint16 SupBook = 0x01AE;
    static constexpr quint16 Prot4Rev = 0x01AF;
    static constexpr quint16 RefreshAll = 0x01B7;
    static constexpr quint16 Prot4RevPass = 0x01BC;
    static constexpr quint16 Dimensions = 0x0200;
    static constexpr quint16 Blank = 0x0201;
    static constexpr quint16 Label = 0x0204;
    static constexpr quint16 Row = 0x0208;
    static constexpr quint16 DefaultRowHeight = 0x0225;
    static constexpr quint16 Window2 = 0x023E;
    static constexpr quint16 Style = 0x0293;
    // BIFF5 uses this number too, so the version field in the data has to tell the two apart.
    static constexpr quint16 Bof = 0x0809;
    static constexpr quint16 ColInfo = 0x007D;
};

} // namespace workbook::xls
