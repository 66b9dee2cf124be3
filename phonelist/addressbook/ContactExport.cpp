#include "phonelist/addressbook/ContactExport.h"

#include "core/SafeFile.h"

namespace phonelist {
namespace {

bool needsCsvQuotes(const QString& text) {
    if (text.isEmpty())
        return false;
    // A record starting with U+FEFF would look like a byte-order mark, which readers drop.
    if (text.front().isSpace() || text.back().isSpace() || text.front() == QChar(0xFEFF))
        return true;
    for (const QChar c : text)
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n' || c == u'\t' || c == u';')
            return true;
    return false;
}

QString csvField(const QString& text) {
    if (!needsCsvQuotes(text))
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

void appendCsvRecord(QString& out, const QStringList& fields) {
    QStringList quoted;
    for (const QString& field : fields)
        quoted.append(csvField(field));
    out += quoted.join(u',');
    out += QStringLiteral("\r\n");
}

// The escapes of vCard 3.0 text values.
QString escaped(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\\' || c == u',' || c == u';')
            out.append(u'\\').append(c);
        else if (c == u'\n')
            out.append(QStringLiteral("\\n"));
        else
            out.append(c);
    }
    return out;
}

// Characters a vCard 3.0 line cannot carry as they are (a CR would end the line, other
// control characters upset readers); a value holding one goes quoted-printable.
bool needsQuotedPrintable(const QString& text) {
    for (const QChar c : text)
        if ((c.unicode() < 0x20 && c != u'\t' && c != u'\n') || c.unicode() == 0x7F)
            return true;
    return false;
}

QByteArray quotedPrintable(const QByteArray& bytes) {
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        const uchar b = uchar(c);
        if (b > 0x20 && b < 0x7F && b != '=') {
            out.append(c);
        } else {
            out.append('=');
            out.append(hex[b >> 4]);
            out.append(hex[b & 15]);
        }
    }
    return out;
}

// The length of the unit starting at i that a fold must not split: a UTF-8 sequence, or an
// "=XX" of a quoted-printable line.
qsizetype unitLength(const QByteArray& line, qsizetype i, bool quotedPrintable) {
    if (quotedPrintable && line[i] == '=')
        return qMin<qsizetype>(3, line.size() - i);
    qsizetype length = 1;
    while (i + length < line.size() && (uchar(line[i + length]) & 0xC0) == 0x80)
        ++length;
    return length;
}

// Lines of more than 75 octets are folded: CR LF and a blank go before the part that
// continues it.
void appendFolded(QByteArray& out, const QByteArray& line, bool quotedPrintable) {
    constexpr qsizetype kLimit = 75;
    qsizetype used = 0;
    for (qsizetype i = 0; i < line.size();) {
        const qsizetype length = unitLength(line, i, quotedPrintable);
        if (used + length > kLimit) {
            out.append("\r\n ");
            used = 1;
        }
        out.append(line.constData() + i, length);
        used += length;
        i += length;
    }
    out.append("\r\n");
}

// A property whose value is already escaped; `texts` are the values it came from.
void appendProperty(QByteArray& out, const QByteArray& nameAndParameters, const QString& value,
                    const QStringList& texts) {
    bool encode = false;
    for (const QString& text : texts)
        encode = encode || needsQuotedPrintable(text);
    if (encode)
        appendFolded(out,
                     nameAndParameters + ";ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:" +
                         quotedPrintable(value.toUtf8()),
                     true);
    else
        appendFolded(out, nameAndParameters + ':' + value.toUtf8(), false);
}

void appendCard(QByteArray& out, const ContactRow& row) {
    out.append("BEGIN:VCARD\r\nVERSION:3.0\r\n");
    const QString& last = row[kLastName];
    const QString& first = row[kFirstName];
    appendProperty(out, "N", escaped(last) + u';' + escaped(first) + QStringLiteral(";;;"),
                   {last, first});
    // Without a last or a first name the formatted name stays empty too, since the import
    // would take a formatted name of a nameless card as its last name.
    QString formatted = first;
    if (!first.isEmpty() && !last.isEmpty())
        formatted += u' ';
    formatted += last;
    appendProperty(out, "FN", escaped(formatted), {formatted});
    const struct {
        int column;
        const char* property;
    } fields[] = {{kHomeNumber, "TEL;TYPE=HOME,VOICE"}, {kWorkNumber, "TEL;TYPE=WORK,VOICE"},
                  {kCellNumber, "TEL;TYPE=CELL,VOICE"}, {kEmail, "EMAIL;TYPE=INTERNET"},
                  {kSpouseKids, "X-EVOLUTION-SPOUSE"},  {kSpouseKids, "item1.X-ABRELATEDNAMES"}};
    if (!row[kAddress].isEmpty())
        appendProperty(out, "ADR;TYPE=HOME",
                       QStringLiteral(";;") + escaped(row[kAddress]) + QStringLiteral(";;;;"),
                       {row[kAddress]});
    for (const auto& field : fields)
        if (!row[field.column].isEmpty())
            appendProperty(out, field.property, escaped(row[field.column]), {row[field.column]});
    if (!row[kSpouseKids].isEmpty())
        out.append("item1.X-ABLabel:_$!<Spouse>!$_\r\n");
    out.append("END:VCARD\r\n");
}

} // namespace

QByteArray contactsAsCsv(const ContactRows& rows) {
    QString out;
    appendCsvRecord(out, columnNames());
    for (const ContactRow& row : rows)
        appendCsvRecord(out, QStringList(row.begin(), row.end()));
    return out.toUtf8();
}

QByteArray contactsAsVCard(const ContactRows& rows) {
    QByteArray out;
    for (const ContactRow& row : rows)
        appendCard(out, row);
    return out;
}

void exportContactsAsCsv(const QString& path, const ContactRows& rows) {
    core::writeReplacing(path, contactsAsCsv(rows));
}

void exportContactsAsVCard(const QString& path, const ContactRows& rows) {
    core::writeReplacing(path, contactsAsVCard(rows));
}

} // namespace phonelist
