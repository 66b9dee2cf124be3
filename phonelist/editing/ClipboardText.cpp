/*
 * Turns blocks of cells into tab-separated text or an HTML table, and tab-separated text back into
 * a block. Writer and reader share one quoting rule, so a quoted cell comes back with its tabs,
 * quotes and line breaks. The reader takes a cell as quoted only when closingQuote finds its end;
 * otherwise it reads literally up to the next separator.
 */
#include "phonelist/editing/ClipboardText.h"

namespace phonelist {
namespace {

bool needsQuotes(const QString& cell) {
    for (const QChar ch : cell) {
        if (ch == u'\t' || ch == u'"' || ch == u'\n' || ch == u'\r')
            return true;
    }
    return false;
}

bool endsField(const QString& text, qsizetype at) {
    return at >= text.size() || text[at] == u'\t' || text[at] == u'\n' || text[at] == u'\r';
}

// Where the closing quote of a quoted cell opening at `start` is, or -1 when the quote there
// opens no properly closed cell.
qsizetype closingQuote(const QString& text, qsizetype start) {
    qsizetype at = start + 1;
    while (true) {
        at = text.indexOf(u'"', at);
        if (at < 0)
            return -1;
        // Two quotes in a row stand for one inside the cell, so both are skipped. A single quote
        // closes the cell only if a tab, a line break or the end follows; otherwise the whole cell
        // is read literally.
        if (at + 1 < text.size() && text[at + 1] == u'"') {
            at += 2;
            continue;
        }
        return endsField(text, at + 1) ? at : -1;
    }
}

} // namespace

QString toTabSeparated(const CellBlock& block) {
    QString out;
    for (const QStringList& row : block) {
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (c > 0)
                out += u'\t';
            const QString& cell = row[c];
            if (needsQuotes(cell)) {
                out += u'"';
                out += QString(cell).replace(u'"', QStringLiteral("\"\""));
                out += u'"';
            } else {
                out += cell;
            }
        }
        out += u'\n';
    }
    return out;
}

QString toHtmlTable(const CellBlock& block) {
    QString out = QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body><table>");
    for (const QStringList& row : block) {
        out += QStringLiteral("<tr>");
        for (const QString& cell : row) {
            // Escaping comes first, or it would turn the break tags put in below into visible
            // text.
            QString escaped = cell.toHtmlEscaped();
            // CR LF is joined before lone CRs are converted, or one line break would become two.
            escaped.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            escaped.replace(u'\r', u'\n');
            escaped.replace(QStringLiteral("\n"), QStringLiteral("<br>"));
            out += QStringLiteral("<td>") + escaped + QStringLiteral("</td>");
        }
        out += QStringLiteral("</tr>");
    }
    out += QStringLiteral("</table></body></html>");
    return out;
}

CellBlock fromTabSeparated(const QString& text) {
    QString body = text;
    if (body.endsWith(QStringLiteral("\r\n")))
        body.chop(2);
    else if (body.endsWith(u'\n') || body.endsWith(u'\r'))
        body.chop(1);
    CellBlock block;
    // Tests the text as given, not the shortened body: a lone line break is still one row with one
    // empty cell, as toTabSeparated writes it.
    if (text.isEmpty())
        return block;

    QStringList row;
    qsizetype at = 0;
    while (true) {
        QString cell;
        const qsizetype close = at < body.size() && body[at] == u'"' ? closingQuote(body, at) : -1;
        if (close >= 0) {
            cell = body.mid(at + 1, close - at - 1)
                       .replace(QStringLiteral("\"\""), QStringLiteral("\""));
            at = close + 1;
        } else {
            qsizetype end = at;
            while (!endsField(body, end))
                ++end;
            cell = body.mid(at, end - at);
            at = end;
        }
        row.append(cell);
        // Checked before body[at] is read below. After a final tab the loop runs once more and
        // lands here with an empty last cell.
        if (at >= body.size()) {
            block.append(row);
            break;
        }
        if (body[at] == u'\t') {
            ++at;
            continue;
        }
        // A line break: CR LF, LF or a lone CR ends the row.
        at += body[at] == u'\r' && at + 1 < body.size() && body[at + 1] == u'\n' ? 2 : 1;
        block.append(row);
        row.clear();
    }

    const int columns = blockColumns(block);
    for (QStringList& r : block) {
        while (r.size() < columns)
            r.append(QString());
    }
    return block;
}

} // namespace phonelist
