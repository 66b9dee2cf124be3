/*
 * Builds one fixed list of strings, afresh on each call and with no shared state. Most entries are
 * literals stored as UTF-16. The Chinese name and the telephone emoji are spelled as UTF-8 bytes
 * and decoded at run time, and the last two entries are made by repeating one character.
 */
#include "tests/support/AwkwardTexts.h"

#include "phonelist/model/RecordSet.h"

namespace tests {

QStringList awkwardTexts() {
    // The run of 'w' takes its length from RecordSet::kMaxTextLength, so it follows that limit
    // when it changes. The last entry is 200 times U+00E9: 200 QChars but 400 bytes in UTF-8, so a
    // count of characters and a count of bytes disagree on it.
    return {
        QStringLiteral("Smith, John"),
        QStringLiteral("a,b,c"),
        QStringLiteral(",leading comma"),
        QStringLiteral("trailing comma,"),
        QStringLiteral("\"quoted\""),
        QStringLiteral("say \"hi\", then 'bye'"),
        QStringLiteral("a=b"),
        QStringLiteral("=SUM(A1:A2)"),
        QStringLiteral("x;y;z"),
        QStringLiteral("C:\\Users\\name\\"),
        QStringLiteral("\\\\server\\share"),
        QStringLiteral("100% sure %20 %%"),
        QStringLiteral("@Variant(\\0\\0\\0\\x7f)"),
        QStringLiteral("@ByteArray(abc)"),
        QStringLiteral("@home"),
        QStringLiteral("@@"),
        QStringLiteral("[Section]"),
        QStringLiteral("#not a comment"),
        QStringLiteral(";not a comment"),
        QStringLiteral("  blanks around  "),
        QStringLiteral(" "),
        QStringLiteral("tab\there\t"),
        QStringLiteral("\tleading tab"),
        QStringLiteral("line\nbreak"),
        QStringLiteral("cr\r\nlf\r"),
        QStringLiteral("\n"),
        QStringLiteral("back\\nslash n"),
        QStringLiteral("=0D =3D soft="),
        QStringLiteral("BEGIN:VCARD"),
        QStringLiteral("tel:+44 1"),
        QStringLiteral("Zo\u00eb \u00c5ngstr\u00f6m"),
        QStringLiteral("\u0141ukasz"),
        QString::fromUtf8("\xe5\xbc\xa0\xe4\xbc\x9f"),
        QString::fromUtf8("\xf0\x9f\x93\x9e call me"),
        QStringLiteral("\u20ac 5 \u2013 \u201cquoted\u201d"),
        QStringLiteral("0123 456"),
        QStringLiteral("+44 20 7946 0000"),
        QStringLiteral("12/05"),
        QStringLiteral("true"),
        QStringLiteral("1e5"),
        QStringLiteral("\x01\x1f control"),
        QStringLiteral("\x01\x1f control\x7f"),
        QStringLiteral("a ::: b"),
        QString(phonelist::RecordSet::kMaxTextLength, 'w'),
        QString(200, QChar(0x00e9)),
    };
}

} // namespace tests
