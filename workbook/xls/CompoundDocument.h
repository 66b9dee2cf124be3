#pragma once

#include <QByteArray>

// The OLE2 compound document that holds the workbook stream of an .xls file.
namespace workbook::xls {

// A compound document whose only stream, "Workbook", holds stream. Streams under 4,096
// bytes are padded with zeros so the stream sits in big blocks, as spreadsheet programs
// write it. Throws std::runtime_error when the container cannot be made.
QByteArray packWorkbookStream(const QByteArray& stream);

// The "Workbook" stream of a compound document. The header is checked before the
// container library sees it, so no count in it can make the reader allocate more than
// the file's size. Throws std::runtime_error with a description for anything else.
QByteArray unpackWorkbookStream(const QByteArray& file);

} // namespace workbook::xls
