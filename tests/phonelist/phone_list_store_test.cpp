/*
 * Checks how a phone list travels between its in-memory table and the settings file, and how its
 * "Last Updated" text follows it. Most tests make a fresh environment, put settings or a raw file
 * in place, load or save, and compare cells or stored keys. Raw content is written before the
 * store is reopened, so that the store reads it. Tables count rows and columns from 0, while
 * stored keys count both from 1 with the column first. Stamps and copies belong to a list and are
 * tested with the saves that write them out.
 */
#include "phonelist/store/PhoneListStore.h"

#include "core/SettingsStore.h"
#include "phonelist/model/PhoneList.h"
#include "phonelist/model/PhoneListTable.h"
#include "tests/support/AwkwardTexts.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>

#include <gtest/gtest.h>
#include <sys/stat.h>

using phonelist::rowKey;

namespace {

// Shows a null cell as a visible marker, so that a comparison with an empty text fails for null.
// The position and field count from 0: the cell stored under rowKey(8, 3) is read here as position
// 2, field 7.
QString cell(const phonelist::PhoneList& list, int position, int field) {
    return list.table().ValueAt(position, field).value_or(QStringLiteral("<null>"));
}

// Gives the list a table of `rows` rows whose cells read "r<row>c<column>".
void fillTable(phonelist::PhoneList& list, int rows) {
    auto table = phonelist::createPhoneListTable();
    // Rows are numbered from 1 in the texts to match the stored keys, so "r3c8" stands at position
    // 2, field 7.
    for (int r = 1; r <= rows; ++r) {
        table->AddNew();
        for (int c = 0; c < phonelist::kColumnCount; ++c)
            table->Fields(c).SetValue(QStringLiteral("r%1c%2").arg(r).arg(c + 1));
    }
    // The list takes over the table, and whatever rows it had before are gone.
    list.replaceTable(std::move(table));
}

// Puts exact bytes in the file without going through the store. The file is closed when the helper
// returns, so a store reopened afterwards finds the whole content. A failed ASSERT_TRUE leaves
// only this helper, not the test that called it.
void writeRawFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

} // namespace

TEST(PhoneListStore, NewTableHasTheEightNullableTextFieldsAndNoRows) {
    const auto table = phonelist::createPhoneListTable();
    // The loop below indexes eight definitions, so a wrong count has to end the test here.
    ASSERT_EQ(table->FieldCount(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(table->FieldDefinitionAt(i).name, phonelist::columnNames()[i]);
        EXPECT_EQ(table->FieldDefinitionAt(i).type, phonelist::RecordSet::FieldType::VariableText);
        EXPECT_EQ(table->FieldDefinitionAt(i).definedSize, 1024);
        EXPECT_EQ(table->FieldDefinitionAt(i).attributes,
                  phonelist::RecordSet::FieldAttributes::MayBeNull);
    }
    EXPECT_EQ(table->CursorType(), phonelist::RecordSet::CursorKind::Dynamic);
    EXPECT_TRUE(table->IsOpen());
    EXPECT_EQ(table->RecordCount(), 0);
    // With no rows the table is open and already at its end, which callers can rely on before the
    // first AddNew.
    EXPECT_TRUE(table->Eof());
}

TEST(PhoneListStore, RowKeysHaveOneBlankAndPlainDigits) {
    // Stores written by earlier runs name their keys so, whatever the user's locale groups
    // digits with: the file is read and written under exactly these names.
    tests::FreshEnvironment env;
    phonelist::PhoneList list;
    // German groups digits with a dot, so a key built with the locale's number format would end in
    // "1.234" instead of "1234". The member is initialised with the default locale before the
    // constructor body changes it, and the destructor puts it back even when an ASSERT leaves the
    // test early.
    struct GroupingLocale {
        QLocale before;
        GroupingLocale() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
        ~GroupingLocale() { QLocale::setDefault(before); }
    } locale;
    // The folder may not exist yet, and opening a file for writing does not create it.
    QDir().mkpath(QFileInfo(env.settingsFile()).absolutePath());
    // In the ini file a blank inside a key is written as %20, so "RowSource3%201" is column 3, a
    // blank, row 1.
    writeRawFile(env.settingsFile(), "[Brindlemark]\nRowCount=1234\n"
                                     "RowSource3%201=Third\n"
                                     "RowSource8%201234=Last\n");
    env.reopenStore();
    phonelist::loadPhoneList(env.store(), list);
    ASSERT_EQ(list.table().RecordCount(), 1234);
    EXPECT_EQ(cell(list, 0, 2), QStringLiteral("Third"));
    EXPECT_EQ(cell(list, 1233, 7), QStringLiteral("Last"));
    // Position 11, field 0 is row 12 of column 1, hence the key "RowSource1%2012" looked for
    // below.
    list.table().SetValueAt(11, 0, QStringLiteral("Twelfth"));
    phonelist::savePhoneList(env.store(), list);
    QFile file(env.settingsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Whole lines are compared, so a key with an extra blank or a grouped number would not match.
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const char* line : {"RowSource1%2012=Twelfth", "RowSource3%201=Third",
                             "RowSource8%201234=Last", "RowCount=1234"})
        EXPECT_TRUE(lines.contains(QByteArray(line))) << line;
}

TEST(PhoneListStore, RowCountReadingRule) {
    const struct {
        const char* text;
        int rows;
    } cases[] = {
        {"30", 30},
        {"", 0},
        {"abc", 0},
        {"2.5", 2},
        {"3.5", 4},
        {"2.51", 3},
        {"2.4999", 2},
        {"0.5", 0},
        {"1.5", 2},
        {"12abc", 12},
        {"   7", 7},
        {"\t 9 rows", 9},
        {"+5", 5},
        {"-1", 0},
        {"-3000000000", 0},
        {"-0.4", 0},
        {"65532", 65532},
        {"65533", 65532},
        {"2147483647", 65532},
        {"2147483648", 65532},
        {"99999999999999999999999999999", 65532},
        {"12.", 12},
        {".", 0},
        {"1 2", 1},
        {"\xd9\xa3", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(phonelist::rowCountFromText(QString::fromUtf8(c.text)), c.rows) << c.text;
}

// Long digit strings must neither overflow nor lose their last digit. 4.5 alone would round to the
// even 4, but the 1 a million places further on puts the value above the half, so the answer is 5.
TEST(PhoneListStore, RowCountOfManyDigitsIsReadInOnePass) {
    EXPECT_EQ(phonelist::rowCountFromText(QString(5'000'000, '9')), phonelist::kMaxRows);
    EXPECT_EQ(phonelist::rowCountFromText(QStringLiteral("0.") + QString(1'000'000, '0') + '1'), 0);
    EXPECT_EQ(phonelist::rowCountFromText(QStringLiteral("4.5") + QString(1'000'000, '0') + '1'),
              5);
}

// With no RowCount key at all the list starts with 30 rows, unlike a stored count that is empty,
// which gives none.
TEST(PhoneListStore, FirstStartGivesThirtyEmptyRowsFirstCurrent) {
    tests::FreshEnvironment env;
    phonelist::PhoneList list;
    phonelist::loadPhoneList(env.store(), list);
    phonelist::RecordSet& table = list.table();
    ASSERT_EQ(table.RecordCount(), 30);
    EXPECT_EQ(table.CurrentPosition(), 0);
    // The cells hold an empty text, not null, so a loaded row differs from one fresh from AddNew.
    for (int r = 0; r < 30; ++r)
        for (int c = 0; c < 8; ++c)
            ASSERT_EQ(table.ValueAt(r, c), phonelist::FieldValue(QString()));
}

// One list serves all the cases, so each load must replace the rows of the case before: after
// "12abc" has left 12 rows, "-4" must bring it to none.
TEST(PhoneListStore, StoredCountsDecideTheRows) {
    phonelist::PhoneList list;
    const struct {
        const char* stored;
        int rows;
    } cases[] = {{"", 0}, {"none", 0}, {"2.5", 2}, {"3.5", 4}, {"12abc", 12}, {"-4", 0}};
    for (const auto& c : cases) {
        tests::FreshEnvironment env;
        env.store().saveSetting(QStringLiteral("RowCount"), QString::fromUtf8(c.stored));
        phonelist::loadPhoneList(env.store(), list);
        EXPECT_EQ(list.table().RecordCount(), c.rows) << c.stored;
        // An empty table has no current row, shown by position -1, and otherwise loading leaves
        // the first row current.
        EXPECT_EQ(list.table().CurrentPosition(), c.rows ? 0 : -1) << c.stored;
        EXPECT_EQ(list.table().Eof(), c.rows == 0) << c.stored;
    }
}

TEST(PhoneListStore, HugeStoredCountIsCappedAtTheSheetsRows) {
    tests::FreshEnvironment env;
    phonelist::PhoneList list;
    // This count does not fit in 64 bits, so converting it to an integer before applying the cap
    // would fail.
    env.store().saveSetting(QStringLiteral("RowCount"), QStringLiteral("9223372036854775808000"));
    phonelist::loadPhoneList(env.store(), list);
    EXPECT_EQ(list.table().RecordCount(), phonelist::kMaxRows);
}

TEST(PhoneListStore, MissingKeysGiveEmptyTextsAndKeysAboveTheCountAreIgnored) {
    tests::FreshEnvironment env;
    phonelist::PhoneList list;
    // The keys are column first, then row. With a count of 3, the key for row 4 is in the store
    // but must not add a row.
    env.store().saveSettings({{QStringLiteral("RowCount"), QStringLiteral("3")},
                              {rowKey(1, 1), QStringLiteral("Abbott")},
                              {rowKey(8, 3), QStringLiteral("c@example.org")},
                              {rowKey(1, 4), QStringLiteral("Beyond")}});
    phonelist::loadPhoneList(env.store(), list);
    ASSERT_EQ(list.table().RecordCount(), 3);
    EXPECT_EQ(cell(list, 0, 0), QStringLiteral("Abbott"));
    EXPECT_EQ(cell(list, 0, 1), QString());
    EXPECT_EQ(cell(list, 1, 0), QString());
    EXPECT_EQ(cell(list, 2, 7), QStringLiteral("c@example.org"));
}

TEST(PhoneListStore, SaveWritesCountAndEveryCellUnderItsKey) {
    tests::FreshEnvironment env;
    phonelist::PhoneList list;
    fillTable(list, 2);
    // The second row is made current so that a save which moves the cursor and does not put it
    // back is noticed.
    list.table().SetCurrentPosition(1);
    phonelist::savePhoneList(env.store(), list);
    EXPECT_EQ(env.store().getSetting(QStringLiteral("RowCount")), QStringLiteral("2"));
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 8; ++c)
            EXPECT_EQ(env.store().getSetting(rowKey(c, r)), QStringLiteral("r%1c%2").arg(r).arg(c));
    EXPECT_EQ(list.table().CurrentPosition(), 1) << "saving leaves the current row alone";
}

// Saving fewer rows does not delete the keys of the rows beyond them, and the count alone decides
// how much of the store is read. Whoever reads the store must therefore go by RowCount and not by
// which keys exist.
TEST(PhoneListStore, TwelveAfterThirtyLeavesTheOldKeysAboveTheCount) {
    tests::FreshEnvironment env;
    phonelist::PhoneList list;
    fillTable(list, 30);
    phonelist::savePhoneList(env.store(), list);
    auto twelve = phonelist::createPhoneListTable();
    for (int r = 1; r <= 12; ++r) {
        twelve->AddNew();
        twelve->Fields(0).SetValue(QStringLiteral("new%1").arg(r));
    }
    list.replaceTable(std::move(twelve));
    phonelist::savePhoneList(env.store(), list);
    EXPECT_EQ(env.store().getSetting(QStringLiteral("RowCount")), QStringLiteral("12"));
    EXPECT_EQ(env.store().getSetting(rowKey(1, 12)), QStringLiteral("new12"));
    // Row 12 is still within the new count, so its second column, null in the new table,
    // overwrites the earlier "r12c2" with an empty text.
    EXPECT_EQ(env.store().getSetting(rowKey(2, 12)), QString());
    // Row 13 lies above the count and keeps the text of the first save.
    EXPECT_EQ(env.store().getSetting(rowKey(1, 13)), QStringLiteral("r13c1"));
    EXPECT_EQ(env.store().getSetting(rowKey(8, 30)), QStringLiteral("r30c8"));
    phonelist::loadPhoneList(env.store(), list);
    EXPECT_EQ(list.table().RecordCount(), 12);
    EXPECT_EQ(cell(list, 11, 0), QStringLiteral("new12"));
}

TEST(PhoneListStore, EmptyTableWritesZeroAndNoRowKeys) {
    tests::FreshEnvironment env;
    phonelist::PhoneList list;
    list.replaceTable(phonelist::createPhoneListTable());
    phonelist::savePhoneList(env.store(), list);
    EXPECT_EQ(env.store().getSetting(QStringLiteral("RowCount")), QStringLiteral("0"));
    // Reads the file directly, because the store's own getters could not show that a key is absent
    // rather than empty. The exact list of keys also shows that a list which was never stamped
    // writes no "Last Updated".
    QSettings raw(env.settingsFile(), QSettings::IniFormat);
    raw.beginGroup(QStringLiteral("Brindlemark"));
    EXPECT_EQ(raw.childKeys(), QStringList{QStringLiteral("RowCount")});
    phonelist::loadPhoneList(env.store(), list);
    EXPECT_EQ(list.table().RecordCount(), 0);
    EXPECT_TRUE(list.table().Eof());
}

TEST(PhoneListStore, NullIsStoredAsEmptyTextAndComesBackEmpty) {
    tests::FreshEnvironment env;
    phonelist::PhoneList list;
    auto table = phonelist::createPhoneListTable();
    table->AddNew();
    table->Fields(2).SetValue(QStringLiteral("x"));
    // A field not set after AddNew has to be null here, or the test would prove nothing about
    // storing nulls.
    ASSERT_FALSE(table->Fields(0).Value().has_value());
    list.replaceTable(std::move(table));
    phonelist::savePhoneList(env.store(), list);
    phonelist::loadPhoneList(env.store(), list);
    // Null and empty share one stored form, so the difference between them does not survive a save
    // and a load.
    EXPECT_EQ(list.table().ValueAt(0, 0), phonelist::FieldValue(QString()));
    EXPECT_EQ(cell(list, 0, 2), QStringLiteral("x"));
}

TEST(PhoneListStore, AnyTextComesBackUnchanged) {
    tests::FreshEnvironment env;
    phonelist::PhoneList list;
    const QStringList texts = tests::awkwardTexts();
    // Rounds up to whole rows of eight: 9 texts need (9 + 7) / 8 = 2 rows, and cells after the
    // last text stay null.
    const int rows = int(texts.size() + 7) / 8;
    auto table = phonelist::createPhoneListTable();
    for (int r = 0; r < rows; ++r) {
        table->AddNew();
        for (int c = 0; c < 8 && r * 8 + c < texts.size(); ++c)
            table->Fields(c).SetValue(texts[r * 8 + c]);
    }
    list.replaceTable(std::move(table));
    phonelist::savePhoneList(env.store(), list);
    env.reopenStore(); // a fresh reader, as at the next start
    phonelist::loadPhoneList(env.store(), list);
    ASSERT_EQ(list.table().RecordCount(), rows);
    // Undoes the layout used for filling: text 10 stands in row 10 / 8 = 1, column 10 % 8 = 2.
    // Only the first 60 characters go into a failure message, as a text may be long.
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ(cell(list, i / 8, i % 8), texts[i]) << texts[i].left(60).toStdString();
}

TEST(PhoneListStore, StoreFileIsOwnerOnly) {
    tests::FreshEnvironment env;
    phonelist::PhoneList list;
    fillTable(list, 1);
    phonelist::savePhoneList(env.store(), list);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(env.settingsFile()).constData(), &st), 0);
    // The mask drops the file type bits and leaves the permissions. The list holds personal
    // details, so only the owner may read or write the file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A file that is not readable as text gives the first start's 30 rows, and a later save must throw
// and leave its bytes as they were. A text file, even one that is empty or cut short, is loaded as
// far as possible and may be replaced by a save.
TEST(PhoneListStore, BadSettingsFilesLetStartUpGoOnAndNeverLoseTheFile) {
    phonelist::PhoneList list;
    QByteArray random;
    quint32 state = 12345;
    // The bytes come from a fixed start value and unsigned arithmetic that wraps at 32 bits, so
    // each run tests the same content.
    for (int i = 0; i < 4096; ++i) {
        state = state * 1103515245u + 12345u;
        random.append(char(state >> 16));
    }
    QByteArray good = "[Brindlemark]\nRowCount=2\nRowSource1%201=Abbott\nRowSource1%202=Baker\n";
    // Taking off 8 characters removes "2=Baker" and the line end, so the file stops inside a key
    // that has no row number and no value.
    const QByteArray truncated = good.left(good.size() - 8);
    struct Case {
        QByteArray content;
        bool text; // else it is never written over
    };
    // The length is given for the zero bytes because a QByteArray made from the literal alone
    // would end at the first one and be empty.
    for (const Case& c : {Case{random, false}, Case{truncated, true}, Case{QByteArray(), true},
                          Case{QByteArray("\0\0\0", 3), false}}) {
        tests::FreshEnvironment env;
        QDir().mkpath(QFileInfo(env.settingsFile()).absolutePath());
        writeRawFile(env.settingsFile(), c.content);
        env.reopenStore();
        phonelist::loadPhoneList(env.store(), list);
        // Kept now, since filling the table below replaces the loaded rows.
        const int loaded = list.table().RecordCount();
        EXPECT_LE(loaded, phonelist::kMaxRows);
        fillTable(list, 3);
        if (!c.text) {
            EXPECT_EQ(loaded, 30) << "the first start's rows";
            // The refusal has to reach the caller as an exception, so that a save that wrote
            // nothing is not taken for a success.
            EXPECT_THROW(phonelist::savePhoneList(env.store(), list), std::runtime_error);
            QFile file(env.settingsFile());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), c.content);
            continue;
        }
        phonelist::savePhoneList(env.store(), list);
        // Reopening makes the last check read what reached the file, not what the store still had
        // in memory.
        env.reopenStore();
        phonelist::loadPhoneList(env.store(), list);
        ASSERT_EQ(list.table().RecordCount(), 3) << c.content.left(16).toHex().constData();
        EXPECT_EQ(cell(list, 2, 7), QStringLiteral("r3c8"));
    }
}

TEST(PhoneListStore, TruncatedFileKeepsWhatCanBeRead) {
    tests::FreshEnvironment env;
    phonelist::PhoneList list;
    QDir().mkpath(QFileInfo(env.settingsFile()).absolutePath());
    // The cut falls inside a value this time. What is left of it is kept as the cell's text, and
    // the row is not dropped.
    writeRawFile(env.settingsFile(),
                 "[Brindlemark]\nRowCount=2\nRowSource1%201=Abbott\nRowSource1%202=Ba");
    env.reopenStore();
    phonelist::loadPhoneList(env.store(), list);
    ASSERT_EQ(list.table().RecordCount(), 2);
    EXPECT_EQ(cell(list, 0, 0), QStringLiteral("Abbott"));
    EXPECT_EQ(cell(list, 1, 0), QStringLiteral("Ba"));
}

// A store can hold longer texts than a cell can. Loading shortens them, here by 10 characters,
// instead of failing, so one long value does not cost the user the rest of the list.
TEST(PhoneListStore, OverlongStoredTextIsCutToWhatACellHolds) {
    tests::FreshEnvironment env;
    phonelist::PhoneList list;
    env.store().saveSettings(
        {{QStringLiteral("RowCount"), QStringLiteral("1")},
         {rowKey(4, 1), QString(phonelist::RecordSet::kMaxTextLength + 10, 'a')}});
    phonelist::loadPhoneList(env.store(), list);
    EXPECT_EQ(cell(list, 0, 3).size(), phonelist::RecordSet::kMaxTextLength);
}

TEST(LastUpdated, ShortDateBlankLongTimeWithoutZoneAndDateAloneAtMidnight) {
    // Holds the default locale of the moment, which is restored after the loop, since the default
    // is shared by the whole process.
    const QLocale previous;
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::German, QLocale::Germany)}) {
        QLocale::setDefault(locale);
        const QDate date(2026, 3, 9);
        const QDateTime afternoon(date, QTime(14, 5, 7));
        const QString shortDate = locale.toString(date, QLocale::ShortFormat);
        const QString text = phonelist::lastUpdatedText(afternoon);
        EXPECT_TRUE(text.startsWith(shortDate + ' ')) << text.toStdString();
        const QString timePart = text.mid(shortDate.size() + 1);
        // The time is parsed back instead of being compared with a fixed text, as its form differs
        // by locale. Removing 't' takes the zone out of the locale's long format, and simplified()
        // drops the blank left beside it.
        EXPECT_EQ(locale.toTime(timePart,
                                locale.timeFormat(QLocale::LongFormat).remove('t').simplified()),
                  QTime(14, 5, 7))
            << text.toStdString();
        EXPECT_FALSE(text.contains(afternoon.timeZoneAbbreviation())) << text.toStdString();
        EXPECT_FALSE(text.endsWith(' '));
        // Exactly midnight is written as the date alone, and one second later the time appears
        // again.
        EXPECT_EQ(phonelist::lastUpdatedText(QDateTime(date, QTime(0, 0, 0))), shortDate);
        EXPECT_NE(phonelist::lastUpdatedText(QDateTime(date, QTime(0, 0, 1))), shortDate);
    }
    QLocale::setDefault(previous);
    // This text depends on the locale the run started with, which must write the date with the
    // month's short name.
    EXPECT_EQ(phonelist::lastUpdatedText(QDateTime(QDate(2026, 3, 9), QTime(14, 5, 7))),
              QStringLiteral("9 Mar 2026 14:05:07"));
}

// A stamp is first noted with the list, where lastUpdated finds it before looking in the store,
// and it is written out only by the next save. The last argument is the text returned when neither
// has one.
TEST(LastUpdated, AStampIsTheListsAtOnceAndReachesTheStoreWithTheRows) {
    tests::FreshEnvironment env;
    phonelist::PhoneList list;
    env.store().saveSetting(QStringLiteral("Last Updated"), QStringLiteral("stored"));
    EXPECT_EQ(phonelist::lastUpdated(env.store(), list, QStringLiteral("none")),
              QStringLiteral("stored"));
    const QDateTime moment(QDate(2026, 12, 18), QTime(9, 30, 0));
    phonelist::stampLastUpdated(env.store(), list, moment);
    EXPECT_EQ(phonelist::lastUpdated(env.store(), list, QStringLiteral("none")),
              phonelist::lastUpdatedText(moment));
    // Stamping alone must not touch the store, or its date could be newer than the rows saved
    // beside it.
    EXPECT_EQ(env.store().getSetting(QStringLiteral("Last Updated")), QStringLiteral("stored"));
    // Putting in a new table keeps the pending stamp, so an edit that replaces all rows still
    // saves its date.
    list.replaceTable(phonelist::createPhoneListTable());
    phonelist::savePhoneList(env.store(), list);
    EXPECT_EQ(env.store().getSetting(QStringLiteral("Last Updated")),
              phonelist::lastUpdatedText(moment));

    // A store pointed elsewhere has no stamp of this one.
    tests::FreshEnvironment other;
    EXPECT_EQ(phonelist::lastUpdated(other.store(), list, QStringLiteral("none")),
              QStringLiteral("none"));
}

// Two lists on one store show that the note is kept per list: the untouched one still gets the
// stored text.
TEST(LastUpdated, AStampIsNotedForItsListOnlyAndLoadingForgetsIt) {
    tests::FreshEnvironment env;
    env.store().saveSetting(QStringLiteral("Last Updated"), QStringLiteral("stored"));
    phonelist::PhoneList edited;
    phonelist::PhoneList untouched;
    const QDateTime moment(QDate(2026, 12, 18), QTime(9, 30, 0));
    phonelist::stampLastUpdated(env.store(), edited, moment);
    EXPECT_EQ(phonelist::lastUpdated(env.store(), edited, QStringLiteral("none")),
              phonelist::lastUpdatedText(moment));
    EXPECT_EQ(phonelist::lastUpdated(env.store(), untouched, QStringLiteral("none")),
              QStringLiteral("stored"));

    // Loaded rows are what the store holds: the note goes, and the next write keeps the stamp.
    phonelist::loadPhoneList(env.store(), edited);
    EXPECT_EQ(phonelist::lastUpdated(env.store(), edited, QStringLiteral("none")),
              QStringLiteral("stored"));
    // Saving after a load has no pending stamp to write and must leave the stored one as it is,
    // not clear it.
    phonelist::savePhoneList(env.store(), edited);
    EXPECT_EQ(env.store().getSetting(QStringLiteral("Last Updated")), QStringLiteral("stored"));
}

// Copies are ordered by when they were taken, not by when they are written. Once the newer one is
// in the store, writing the older one returns false and changes nothing, so a delayed write cannot
// bring back earlier rows.
TEST(ListCopy, AnOlderCopyNeverOverwritesANewerOne) {
    tests::FreshEnvironment env;
    phonelist::PhoneList list;
    auto table = phonelist::createPhoneListTable();
    table->AddNew();
    table->Fields(0).SetValue(QStringLiteral("older"));
    // The list owns the table after the move, and this plain pointer is used to go on editing the
    // same table. It would dangle if the list were given another one.
    phonelist::RecordSet* rows = table.get();
    list.replaceTable(std::move(table));
    const phonelist::ListCopy older = phonelist::copyPhoneList(env.store(), list);
    rows->Fields(0).SetValue(QStringLiteral("newer"));
    rows->AddNew();
    const phonelist::ListCopy newer = phonelist::copyPhoneList(env.store(), list);
    // The edit made after copying does not show in the copy, so a copy holds its own values. They
    // lie in one flat sequence that begins with the first cell.
    EXPECT_EQ(older.rowCount, 1);
    EXPECT_EQ(older.values.at(0), phonelist::FieldValue(QStringLiteral("older")));
    EXPECT_TRUE(phonelist::writePhoneList(env.store(), list, newer));
    EXPECT_FALSE(phonelist::writePhoneList(env.store(), list, older));
    EXPECT_EQ(env.store().getSetting(QStringLiteral("RowCount")), QStringLiteral("2"));
    EXPECT_EQ(env.store().getSetting(phonelist::rowKey(1, 1)), QStringLiteral("newer"));
}

TEST(PhoneListStore, TheListsRowsAreItsTextsWithNullsEmptyAndTheCursorLeftAlone) {
    phonelist::PhoneList list;
    // A list that has been given no table yet throws here, and does not pass for a list with no
    // rows.
    EXPECT_THROW(list.rows(), phonelist::RecordSetError);
    fillTable(list, 3);
    // Position 1, field 4 held "r2c5" and is now null, so it is the one cell expected as an empty
    // text below.
    list.table().SetValueAt(1, 4, phonelist::FieldValue());
    list.table().SetCurrentPosition(2);
    const phonelist::ContactRows rows = list.rows();
    // Ends the test on a wrong size, because the loop indexes three rows.
    ASSERT_EQ(rows.size(), 3);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < phonelist::kColumnCount; ++c) {
            EXPECT_EQ(rows[r][size_t(c)], r == 1 && c == 4
                                              ? QString()
                                              : QStringLiteral("r%1c%2").arg(r + 1).arg(c + 1));
        }
    }
    // Reading the rows must not move the cursor, which was put on the last row for this check.
    EXPECT_EQ(list.table().CurrentPosition(), 2);
}
