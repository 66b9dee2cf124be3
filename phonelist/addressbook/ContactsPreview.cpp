/*
 * Marks which contacts about to be imported the list already holds, and lets the columns of a
 * delimited file be given other roles. The constructor indexes the list once by name and checks
 * the rows against that index; setFeed() has the rows read again and repeats the check, so
 * m_inList stays parallel to m_rows. The index is a snapshot and does not follow later changes to
 * the list. Until setColumns() has supplied a reread function, setFeed() refuses every change.
 */
#include "phonelist/addressbook/ContactsPreview.h"

#include "phonelist/model/PhoneListTable.h"

#include <QLocale>

#include <stdexcept>

namespace phonelist {
namespace {

const int kNumberColumns[] = {kHomeNumber, kWorkNumber, kCellNumber};

// Names and e-mail addresses match in any case and with blanks around them; numbers match
// however their digits are spaced.
QString nameKey(const QString& last, const QString& first) {
    // The line feed keeps the parts apart: without it "Lee", "Anna" and "Leeann", "a" would share
    // the key "leeanna".
    return last.trimmed().toCaseFolded() + u'\n' + first.trimmed().toCaseFolded();
}

QString numberKey(const QString& number) {
    // "(555) 010-1234" becomes "5550101234". A plus sign or a country code stays, so "+1 555 010
    // 1234" gives a different key.
    QString key;
    for (const QChar c : number)
        if (!c.isSpace() && c != u'-' && c != u'(' && c != u')' && c != u'.' && c != u'/')
            key.append(c);
    return key;
}

QString emailKey(const QString& email) {
    return email.trimmed().toCaseFolded();
}

QStringList numberKeys(const ContactRow& row) {
    // Blank numbers are left out, or two contacts that both lack a work number would match on it.
    // The keys do not say which column they came from, so a home number can match a cell number.
    QStringList keys;
    for (const int column : kNumberColumns)
        if (const QString key = numberKey(row[column]); !key.isEmpty())
            keys.append(key);
    return keys;
}

// The combo box's items: "(ignore)", the eight captions, and "(by its label)" for a column
// placed by the label beside it.
constexpr int kIgnoreItem = 0;
// With eight captions at 1 to 8, this is item 9.
constexpr int kByLabelItem = kColumnCount + 1;

} // namespace

ContactsPreview::ContactsPreview(const QString& source, ContactRows rows, const RecordSet& list)
    : m_source(source), m_rows(std::move(rows)) {
    for (const ContactRow& listed : contactRowsOf(list)) {
        if (isEmptyContact(listed))
            continue;
        // Several listed contacts can share a name, so each name keeps a list of them.
        m_listed[nameKey(listed[kLastName], listed[kFirstName])].append(
            {numberKeys(listed), emailKey(listed[kEmail])});
    }
    findInList();
}

void ContactsPreview::setColumns(const DelimitedColumns& columns, const ColumnMapping& mapping,
                                 Reread reread) {
    m_columns = columns;
    m_mapping = mapping;
    m_reread = std::move(reread);
}

// The same last and first name, and at least one same number or the same e-mail address.
void ContactsPreview::findInList() {
    m_inList.clear();
    m_inListCount = 0;
    for (const ContactRow& row : m_rows) {
        bool found = false;
        const auto it = m_listed.constFind(nameKey(row[kLastName], row[kFirstName]));
        if (it != m_listed.constEnd()) {
            const QStringList numbers = numberKeys(row);
            const QString email = emailKey(row[kEmail]);
            for (const Listed& listed : *it) {
                bool sameNumber = false;
                for (const QString& number : numbers)
                    sameNumber = sameNumber || listed.numbers.contains(number);
                // Two missing e-mail addresses are no match, so a row with neither a number nor an
                // address is never marked.
                if (sameNumber || (!email.isEmpty() && email == listed.email)) {
                    found = true;
                    break;
                }
            }
        }
        // Added for unmarked rows too, since isInList() and rowsToImport() look the mark up by row
        // index.
        m_inList.append(found);
        m_inListCount += found ? 1 : 0;
    }
}

ContactRows ContactsPreview::rowsToImport(bool skipInList) const {
    if (!skipInList)
        return m_rows;
    ContactRows rows;
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        if (!m_inList[i])
            rows.append(m_rows[i]);
    return rows;
}

QString ContactsPreview::summary() const {
    const QLocale locale;
    QString text = m_rows.size() == 1 ? QStringLiteral("1 contact was found in %1.").arg(m_source)
                                      : QStringLiteral("%1 contacts were found in %2.")
                                            .arg(locale.toString(m_rows.size()), m_source);
    if (m_inListCount == 1)
        text += QStringLiteral(" 1 of them is already in the list.");
    else if (m_inListCount > 1)
        text += QStringLiteral(" %1 of them are already in the list.")
                    .arg(locale.toString(m_inListCount));
    return text;
}

QStringList ContactsPreview::captions() const {
    return columnNames();
}

int ContactsPreview::rowCount() const {
    return int(m_rows.size());
}

QStringList ContactsPreview::row(int index) const {
    const ContactRow& row = m_rows.at(index);
    return QStringList(row.begin(), row.end());
}

bool ContactsPreview::isInList(int index) const {
    return m_inList.at(index);
}

int ContactsPreview::inListCount() const {
    return m_inListCount;
}

QStringList ContactsPreview::sourceColumns() const {
    return m_columns.names;
}

QStringList ContactsPreview::feedChoices(int column) const {
    QStringList items{QStringLiteral("(ignore)")};
    items += columnNames();
    // Placed last, so that the numbers of the other items are the same with or without it.
    if (m_columns.roles.value(column, kFeedsNothing) == kFeedsByLabel)
        items.append(QStringLiteral("(by its label)"));
    return items;
}

int ContactsPreview::feedOf(int column) const {
    // A mapping may be shorter than the column list; a missing entry counts as kFeedsByHeader,
    // which defers to the role recorded for the column.
    const int mapped = m_mapping.value(column, kFeedsByHeader);
    return mapped == kFeedsByHeader ? m_columns.roles.value(column, kFeedsNothing) : mapped;
}

int ContactsPreview::feed(int column) const {
    const int feed = feedOf(column);
    // List column 0 is item 1 and column 7 is item 8, because "(ignore)" takes item 0; setFeed()
    // reverses this shift.
    return feed == kFeedsNothing ? kIgnoreItem : feed == kFeedsByLabel ? kByLabelItem : feed + 1;
}

QString ContactsPreview::setFeed(int column, int item) {
    if (!m_reread || column < 0 || column >= m_columns.names.size() || item < 0 ||
        item >= feedChoices(column).size())
        return QStringLiteral("That column cannot be changed.");
    const int feed = item == kIgnoreItem    ? kFeedsNothing
                     : item == kByLabelItem ? kFeedsByLabel
                                            : item - 1;
    ColumnMapping mapping = m_mapping;
    // Pads a short mapping so that the index below exists: with five source columns and an empty
    // mapping, five kFeedsByHeader entries go in before one is changed.
    while (mapping.size() < m_columns.names.size())
        mapping.append(kFeedsByHeader);
    // Choosing the recorded role again clears the override instead of storing a fixed one; feed()
    // shows the same item either way.
    mapping[column] = feed == m_columns.roles.value(column) ? kFeedsByHeader : feed;
    try {
        // The mapping is committed only after this succeeds. If the read throws, rows, marks and
        // mapping stay as they were and the message goes back to the caller.
        m_rows = m_reread(mapping);
    } catch (const std::exception& failure) {
        return QString::fromStdString(failure.what());
    }
    m_mapping = mapping;
    // The new rows may differ in number and in names, so the old marks no longer fit them.
    findInList();
    return QString();
}

} // namespace phonelist
