#pragma once

#include "workbook/model/SheetModel.h"
#include "workbook/xls/BiffRecords.h"

// Cell formats of the data model as FONT and XF records, and back. Colour index n of the
// model (1 to 56) is palette entry n + 7 in the file; automatic is entry 64 for borders and
// patterns and 0x7FFF for fonts. Writing throws std::runtime_error for a value the file
// cannot hold.
namespace workbook::xls {

quint16 fontColourToFile(int colorIndex);
int fontColourFromFile(quint16 colour);
quint8 paletteColourToFile(int colorIndex, const char* what);
int paletteColourFromFile(quint8 colour);

FontRecord fontRecordFor(const FontFormat& font);
FontFormat fontFromRecord(const FontRecord& record);

XfRecord xfRecordFor(const CellFormat& format, quint16 fontIndex);
CellFormat formatFromXf(const XfRecord& xf, const FontFormat& font);

} // namespace workbook::xls
