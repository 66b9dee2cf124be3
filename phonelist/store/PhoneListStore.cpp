/*
 * Moves the phone list between its table and a store of text settings, one key for each cell plus
 * a few for counts and the stamp. Loading reads the row count, gathers the cells by parsing keys,
 * fills a new table and then puts it in place of the old one. Saving has two steps, so that the
 * second can run on another thread: copyPhoneList takes a numbered snapshot, and writePhoneList
 * turns it into entries unless a newer one was written. rowKey and cellOfKey must agree on the key
 * format.
 */
#include "phonelist/store/PhoneListStore.h"

#include "core/SettingsStore.h"
#include "phonelist/model/PhoneList.h"
#include "phonelist/model/PhoneListTable.h"

#include <QLocale>

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace phonelist {
namespace {

const QString kRowCountKey = QStringLiteral("RowCount");
const QString kLastUpdatedKey = QStringLiteral("Last Updated");
const QString kClosedRowCountKey = QStringLiteral("ClosedRowCount");
const QString kDefaultRowCount = QStringLiteral("30");

bool isBlank(QChar c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The regional long time format with its time-zone name taken out, quoted literals kept.
QString longTimeFormatWithoutZone() {
    const QString format = QLocale().timeFormat(QLocale::LongFormat);
    QString kept;
    bool quoted = false;
    for (const QChar c : format) {
        // Quotes switch the state, so a letter t inside quoted text stays while a bare one goes.
        // The format "h:mm:ss AP t" becomes "h:mm:ss AP" once the space left at the end is
        // trimmed.
        if (c == '\'')
            quoted = !quoted;
        if (!quoted && c == 't')
            continue;
        kept += c;
    }
    return kept.simplified();
}

// The row and column of a cell's key exactly as rowKey writes it, or nothing.
std::optional<std::pair<int, int>> cellOfKey(const QString& key, int rowCount) {
    static const QLatin1String prefix("RowSource");
    const qsizetype n = key.size();
    // The shortest key has the prefix, a column digit, a space and one row digit, which makes the
    // reads below at fixed places valid.
    if (n < prefix.size() + 3 || !key.startsWith(prefix))
        return std::nullopt;
    const char16_t column = key.at(prefix.size()).unicode();
    if (column < '1' || column > '0' + kColumnCount || key.at(prefix.size() + 1) != u' ')
        return std::nullopt;
    qsizetype i = prefix.size() + 2;
    // rowKey writes no leading zeros, so "RowSource3 07" is not taken for row 7 and no two keys
    // can claim one cell.
    if (key.at(i) == u'0')
        return std::nullopt;
    qint64 row = 0;
    for (; i < n; ++i) {
        const char16_t digit = key.at(i).unicode();
        // Testing `row` before it grows stops a long run of digits from overflowing it. With 30
        // rows, "3012" is given up at the 2, when `row` is already 301.
        if (digit < '0' || digit > '9' || row > rowCount)
            return std::nullopt;
        row = row * 10 + (digit - '0');
    }
    if (row < 1 || row > rowCount)
        return std::nullopt;
    return std::pair<int, int>(int(row), column - '0');
}

} // namespace

std::unique_ptr<RecordSet> createPhoneListTable() {
    auto table = std::make_unique<RecordSet>();
    for (int column = 0; column < kColumnCount; ++column)
        appendColumn(*table, column);
    table->SetCursorType(RecordSet::CursorKind::Dynamic);
    // Opened last, since columns and cursor type can no longer be set on an open table.
    table->Open();
    return table;
}

QString rowKey(int column, int row) {
    // Column first, then row, both from 1: column 3 of row 12 is "RowSource3 12".
    return QStringLiteral("RowSource%1 %2").arg(column).arg(row);
}

// Reads a leading number and ignores what follows it, so "12 rows" gives 12. Text without a number
// and negative numbers give 0, and "99999" is cut to kMaxRows.
int rowCountFromText(const QString& text) {
    int i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    // Whole part, saturating far above the cap so no text can overflow it.
    constexpr qint64 kSaturated = qint64(1) << 40;
    qint64 whole = 0;
    // isDigit also accepts digits of other scripts, for which subtracting '0' would give a wrong
    // value; the bound of 128 keeps to ASCII.
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) {
        whole = qMin(kSaturated, whole * 10 + (text[i].unicode() - '0'));
        ++i;
    }
    // Only the first fraction digit and whether any later one is non-zero decide the rounding.
    int firstFraction = 0;
    bool restNonZero = false;
    if (i < text.size() && text[i] == '.') {
        ++i;
        bool first = true;
        while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) {
            const int digit = text[i].unicode() - '0';
            if (first)
                firstFraction = digit;
            else if (digit != 0)
                restNonZero = true;
            first = false;
            ++i;
        }
    }
    qint64 rounded = whole;
    // Halves go to the even neighbour: "12.5" gives 12, "13.5" gives 14, and "12.51" gives 13
    // because a later digit is not zero.
    if (firstFraction > 5 || (firstFraction == 5 && (restNonZero || whole % 2 == 1)))
        ++rounded;
    if (negative || rounded <= 0)
        return 0;
    return int(qMin<qint64>(rounded, kMaxRows));
}

int readRowCount(core::Store& store) {
    return rowCountFromText(store.getSetting(kRowCountKey, kDefaultRowCount));
}

void loadPhoneList(core::Store& store, PhoneList& list) {
    // Loaded rows are what the store holds, and so is their stamp.
    list.forgetLastUpdated();
    std::unique_ptr<RecordSet> loaded = createPhoneListTable();
    const int count = readRowCount(store);
    // One pass over the store's keys rather than one look-up a cell; a missing key is empty.
    std::vector<QString> cells(size_t(count) * kColumnCount);
    store.forEachSetting([&cells, count](const QString& key, const QString& value) {
        // Cells lie row by row, so row 2, column 3 goes to (2 - 1) * 8 + (3 - 1) = 10. Keys of
        // other settings and of rows past the count are skipped.
        if (const auto cell = cellOfKey(key, count))
            cells[size_t(cell->first - 1) * kColumnCount + size_t(cell->second - 1)] = value;
    });
    // A store without a closing count falls back to the number of rows being loaded.
    list.setClosedRowCount(
        rowCountFromText(store.getSetting(kClosedRowCountKey, QString::number(count))));
    for (int row = 1; row <= count; ++row) {
        loaded->AddNew();
        for (int column = 1; column <= kColumnCount; ++column) {
            QString& text = cells[size_t(row - 1) * kColumnCount + size_t(column - 1)];
            // Only a hand-edited store can hold more than a cell takes; the rest is dropped.
            loaded->Fields(column - 1)
                .SetValue(std::exchange(text, QString()).left(RecordSet::kMaxTextLength));
        }
    }
    // AddNew left the cursor on the last row. An empty table is at Eof, where MoveFirst would
    // throw.
    if (!loaded->Eof())
        loaded->MoveFirst();
    // Done last, so a failure while filling leaves the old table in use. The replaced table is
    // destroyed here, and references taken from list.table() before the load end with it.
    list.replaceTable(std::move(loaded));
}

void savePhoneList(core::Store& store, PhoneList& list) {
    writePhoneList(store, list, copyPhoneList(store, list));
}

void savePhoneListAtClosing(core::Store& store, PhoneList& list) {
    ListCopy copy = copyPhoneList(store, list);
    copy.closing = true;
    // The closing count changes in memory only if this copy was written; a refused or failed write
    // leaves it as it was.
    if (writePhoneList(store, list, copy))
        list.setClosedRowCount(copy.rowCount);
}

ListCopy copyPhoneList(const core::Store& store, PhoneList& list) {
    const RecordSet& table = list.table();
    ListCopy copy;
    // Numbered as it is taken, so the order of copies follows the state of the list and not the
    // order in which threads get to write.
    copy.sequence = list.nextCopyNumber();
    copy.rowCount = table.RecordCount();
    copy.values.reserve(size_t(copy.rowCount) * kColumnCount);
    for (int position = 0; position < copy.rowCount; ++position)
        for (int field = 0; field < kColumnCount; ++field)
            copy.values.push_back(table.ValueAt(position, field));
    copy.lastUpdated = list.notedLastUpdated(store.filePath());
    return copy;
}

bool writePhoneList(core::Store& store, PhoneList& list, const ListCopy& copy) {
    // Capturing by reference is enough because writeInOrder runs the function before it returns.
    return list.writeInOrder(copy.sequence, [&store, &copy] {
        QList<QPair<QString, QString>> entries;
        entries.reserve(3 + copy.rowCount * kColumnCount);
        entries.append({kRowCountKey, QString::number(copy.rowCount)});
        if (copy.closing)
            entries.append({kClosedRowCountKey, QString::number(copy.rowCount)});
        // Rows past the count get no entry. Should the store still hold keys from a longer list,
        // loading skips them because cellOfKey rejects rows above the stored count.
        for (int position = 0; position < copy.rowCount; ++position) {
            for (int column = 1; column <= kColumnCount; ++column) {
                const FieldValue& value = copy.values[size_t(position) * kColumnCount + column - 1];
                // A null is stored as an empty text, so after a load the two can no longer be told
                // apart.
                entries.append({rowKey(column, position + 1), value.value_or(QString())});
            }
        }
        // Without a noted text no stamp entry is sent.
        if (copy.lastUpdated)
            entries.append({kLastUpdatedKey, *copy.lastUpdated});
        store.saveSettings(entries);
    });
}

QString lastUpdatedText(const QDateTime& moment) {
    const QLocale locale;
    const QString date = locale.toString(moment.date(), QLocale::ShortFormat);
    const QTime time = moment.time();
    // Exactly midnight, to the second, shows the date alone.
    if (time.hour() == 0 && time.minute() == 0 && time.second() == 0)
        return date;
    return date + ' ' + locale.toString(time, longTimeFormatWithoutZone());
}

void stampLastUpdated(const core::Store& store, PhoneList& list, const QDateTime& now) {
    // Noted in memory only; the text reaches the store with the next copy written.
    list.noteLastUpdated(store.filePath(), lastUpdatedText(now));
}

QString lastUpdated(core::Store& store, const PhoneList& list, const QString& fallback) {
    // A noted text belongs to edits that may not be written yet, so it goes before the stored one.
    if (const std::optional<QString> text = list.notedLastUpdated(store.filePath()))
        return *text;
    return store.getSetting(kLastUpdatedKey, fallback);
}

} // namespace phonelist
