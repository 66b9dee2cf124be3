/*
 * Turns numbers, dates and date serials into the values and texts a cell shows. A reader holding a
 * serial can ask the two format tests whether it stands for a date, convert it with dateOfSerial
 * and pass the result to shownDate; plain numbers go to generalNumber. The functions keep no state
 * between calls.
 */
#include "workbook/model/ShownSheet.h"

#include <QRegularExpression>

#include <cmath>

namespace workbook {

QString generalNumber(double value) {
    if (!std::isfinite(value))
        return QStringLiteral("#NUM!");
    if (value == 0)
        return QStringLiteral("0");
    // Fifteen significant digits, as spreadsheets keep; exponents only for the very large or
    // very small.
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e15 || magnitude < 1e-9) {
        QString text = QString::number(value, 'E', 14);
        const qsizetype e = text.indexOf(u'E');
        QString mantissa = text.left(e);
        // 1e20 arrives as "1.00000000000000E+20": the zeros go, then the bare point, leaving
        // "1E+20". The exponent is padded to at least two digits.
        if (mantissa.contains(u'.')) {
            while (mantissa.endsWith(u'0'))
                mantissa.chop(1);
            if (mantissa.endsWith(u'.'))
                mantissa.chop(1);
        }
        const int exponent = text.mid(e + 1).toInt();
        return mantissa + (exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+")) +
               QStringLiteral("%1").arg(std::abs(exponent), 2, 10, QChar(u'0'));
    }
    return QString::number(value, 'g', 15);
}

QString shownDate(const QDateTime& when) {
    const QTime time = when.time();
    if (time == QTime(0, 0))
        return when.date().toString(QStringLiteral("dd/MM/yyyy"));
    return when.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

bool isBuiltInDateFormat(int id) {
    return (id >= 14 && id <= 22) || (id >= 45 && id <= 47);
}

bool isDateFormatCode(QString code) {
    static const QRegularExpression quoted(QStringLiteral("\"[^\"]*\"|\\\\.|\\[[^\\]]*\\]"));
    // Literal texts, escaped characters and bracketed parts go first, as their letters are no date
    // fields: the d in "[Red]0.00" would otherwise make it a date.
    code.remove(quoted);
    code = code.toLower();
    if (code.contains(QStringLiteral("general")))
        return false;
    for (QChar c : code) {
        if (c == u'd' || c == u'm' || c == u'y' || c == u'h' || c == u's')
            return true;
    }
    return false;
}

QDateTime dateOfSerial(double serial, bool from1904) {
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466)
        return {};
    double days = std::floor(serial);
    // Seconds rounded as spreadsheets round them; a day's last half second is the next day.
    qint64 seconds = qint64(std::llround((serial - days) * 86400.0));
    // A serial of 2.999999 rounds to 86400 seconds and becomes day 3 at midnight. Without the
    // carry QTime would wrap round to midnight of day 2. It comes before the date is worked out so
    // that the new day number picks the base below.
    if (seconds >= 86400) {
        days += 1;
        seconds -= 86400;
    }
    QDate date;
    if (from1904) {
        date = QDate(1904, 1, 1).addDays(qint64(days));
    } else {
        // The 1900 system counts a 29 February 1900 that never was.
        date = days < 61 ? QDate(1899, 12, 31).addDays(qint64(days))
                         : QDate(1899, 12, 30).addDays(qint64(days));
    }
    return QDateTime(date, QTime(0, 0).addSecs(int(seconds)));
}

} // namespace workbook
