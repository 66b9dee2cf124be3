#pragma once

#include <QString>

class QXmlStreamWriter;

namespace workbook::ods {

// Writes a cell text as the characters of a text:p, so that a reader gets every character
// back: runs of blanks, and blanks at the start, the end or beside a tab or line break, as
// text:s; tabs as text:tab; line breaks as text:line-break; carriage returns as character
// references. Characters XML cannot carry (control characters other than tab, line feed and
// carriage return) are left out.
void writeParagraphText(QXmlStreamWriter& xml, const QString& text);

} // namespace workbook::ods
