/*
 * Writes a cell text as mixed XML content that keeps its white space. Characters XML cannot carry
 * are dropped first; then one pass gathers ordinary characters in a buffer and flushes it before
 * each element or reference, which keeps the output in the order of the text.
 */
#include "workbook/ods/OdfText.h"

#include <QXmlStreamWriter>

namespace workbook::ods {

namespace {
const QString kText = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");

bool carriable(char16_t c) {
    return c >= 0x20 ? c != 0xFFFE && c != 0xFFFF : c == '\t' || c == '\n' || c == '\r';
}

bool separates(char16_t c) {
    return c == ' ' || c == '\t' || c == '\n';
}
} // namespace

void writeParagraphText(QXmlStreamWriter& xml, const QString& typed) {
    QString text;
    text.reserve(typed.size());
    // Filtering comes before the scan so that the tests on a blank's neighbours see the characters
    // that are really written.
    for (QChar c : typed) {
        if (carriable(c.unicode()))
            text += c;
    }
    QString plain;
    const auto flush = [&] {
        if (!plain.isEmpty())
            xml.writeCharacters(plain);
        plain.clear();
    };
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size;) {
        const char16_t c = text.at(i).unicode();
        if (c == ' ') {
            qsizetype end = i;
            while (end < size && text.at(end) == u' ')
                ++end;
            // Only a single blank between two other characters stays a plain blank: "a b" is
            // written as it is, while "a  b" becomes a, a text:s with a count of 2, and b.
            const bool inside = i > 0 && !separates(text.at(i - 1).unicode()) && end < size &&
                                !separates(text.at(end).unicode());
            if (end - i == 1 && inside) {
                plain += u' ';
            } else {
                flush();
                xml.writeEmptyElement(kText, QStringLiteral("s"));
                // The attribute has to follow writeEmptyElement directly, while that tag is still
                // open. A count of 1 is the default and is left out.
                if (end - i > 1)
                    xml.writeAttribute(kText, QStringLiteral("c"), QString::number(end - i));
            }
            i = end;
            continue;
        }
        if (c == '\r') {
            // A carriage return written as itself reaches a reader as a line feed.
            flush();
            xml.writeEntityReference(QStringLiteral("#13"));
        } else if (c == '\t' || c == '\n') {
            flush();
            xml.writeEmptyElement(kText, c == '\t' ? QStringLiteral("tab")
                                                   : QStringLiteral("line-break"));
        } else {
            plain += text.at(i);
        }
        ++i;
    }
    flush();
}

} // namespace workbook::ods
