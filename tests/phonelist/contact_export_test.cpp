/*
 * Checks the export of contact rows to CSV and vCard by reading the result back with the import
 * code. Rows from awkwardRows() go through contactsAsCsv() or contactsAsVCard() and then
 * readAddressBook(), and must equal what asImported() makes of them, since the import turns line
 * breaks into LF. Literal expected outputs and scans over the card's bytes cover what a round trip
 * can't show, such as quoting, folding and control characters. The tests that write files do so in
 * temporary folders and also look at what is left on disk.
 */
#include "phonelist/addressbook/ContactExport.h"

#include "phonelist/addressbook/AddressBookImport.h"
#include "phonelist/store/PhoneListStore.h"
#include "tests/support/AwkwardTexts.h"
#include "tests/support/ContactTestRows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>
#include <unistd.h>

using namespace phonelist;
using tests::contact;

namespace {

// The awkward texts spread over the eight columns, each text in each column once over the
// rows, plus rows with empty names, so both exports must carry any text in any field.
ContactRows awkwardRows() {
    const QStringList texts = tests::awkwardTexts();
    ContactRows rows;
    // For a fixed column the index (r + c * 5) runs through the whole list once as r does. Row 0
    // takes texts 0, 5, 10 and so on, wrapping at the end of the list.
    for (int r = 0; r < texts.size(); ++r) {
        ContactRow row;
        for (int c = 0; c < kColumnCount; ++c)
            row[c] = texts[(r + c * 5) % texts.size()];
        rows.append(row);
    }
    rows.append(contact({"", "", "Eva, Tom", "Main St, Town", "", "", "", "a@x"}));
    rows.append(contact({"", "Anna"}));
    // A name of one blank is still a value: a reader that trimmed fields would take this row for
    // an empty one and lose it.
    rows.append(contact({" "}));
    rows.append(contact({"", "", "", "", "", "", "0", ""}));
    // A value may start with U+FEFF, which a careless decoder takes for a byte-order mark.
    ContactRow marked;
    for (int c = 0; c < kColumnCount; ++c)
        marked[c] = QStringLiteral("\uFEFFvalue %1").arg(c);
    rows.append(marked);
    return rows;
}

// The rows as an import gives them back: every line break as the list's own (LF).
ContactRows asImported(ContactRows rows) {
    // The CRLF pairs have to go first: in the other order "a\r\nb" would become "a\n\nb" instead
    // of "a\nb". The rows come in by value, so the caller's list keeps its own breaks.
    for (ContactRow& row : rows)
        for (QString& text : row)
            text = QString(text)
                       .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                       .replace(u'\r', u'\n');
    return rows;
}

TEST(ContactExport, CsvRoundTripGivesTheSameRows) {
    const ContactRows rows = awkwardRows();
    // The reader gets bytes only, with no file name or format, so it has to tell CSV from vCard by
    // the content.
    EXPECT_EQ(readAddressBook(contactsAsCsv(rows)), asImported(rows));
}

TEST(ContactExport, VCardRoundTripGivesTheSameRows) {
    const ContactRows rows = awkwardRows();
    const QByteArray card = contactsAsVCard(rows);
    EXPECT_EQ(readAddressBook(card), asImported(rows));
    // Other readers end a line at any CR and stumble on control characters: the file holds
    // CR only before LF, and no control character but tab.
    for (qsizetype i = 0; i < card.size(); ++i) {
        // Unsigned, because a plain char may be signed, and UTF-8 bytes from 0x80 up would then be
        // negative and count as below 0x20.
        const uchar c = uchar(card[i]);
        if (c == '\r') {
            // Ends the test when CR is the last byte, since at(i + 1) would then read past the
            // end.
            ASSERT_LT(i + 1, card.size()) << "bare CR at the end";
            EXPECT_EQ(card.at(i + 1), '\n') << "bare CR at " << i;
        } else if (c < 0x20 || c == 0x7F) {
            EXPECT_TRUE(c == '\n' || c == '\t') << "control character " << int(c) << " at " << i;
        }
    }
}

TEST(ContactExport, TableRowsRoundTripThroughFiles) {
    auto table = createPhoneListTable();
    const ContactRows rows = awkwardRows();
    for (const ContactRow& row : rows) {
        table->AddNew();
        for (int c = 0; c < kColumnCount; ++c)
            table->Fields(c).SetValue(row[c]);
        table->Update();
    }
    table->AddNew(); // a row never typed in holds no values and exports as empty texts
    table->Update();
    const ContactRows exported = contactRowsOf(*table);
    ASSERT_EQ(exported.size(), rows.size() + 1);
    EXPECT_TRUE(isEmptyContact(exported.last()));
    QTemporaryDir folder;
    exportContactsAsCsv(folder.filePath("list.csv"), exported);
    exportContactsAsVCard(folder.filePath("list.vcf"), exported);
    // The table held one row more than comes back: the row without texts is dropped on the way,
    // while the row holding a single blank survives.
    EXPECT_EQ(importAddressBook(folder.filePath("list.csv")), asImported(rows));
    EXPECT_EQ(importAddressBook(folder.filePath("list.vcf")), asImported(rows));
}

TEST(ContactExport, CsvHasTheCaptionsAndQuotesOnlyWhereNeeded) {
    const ContactRows rows = {
        contact({"Smith, J", "say \"hi\"", "", "a\r\nb", "0123", " x", "=1;2", "a@x"})};
    // Quotes go around the comma, the doubled quote, the line break, the leading blank and the
    // text with "=" and ";", while 0123 stays bare and keeps its zero. The CRLF inside the address
    // is written unchanged; only an import turns it into LF.
    EXPECT_EQ(
        contactsAsCsv(rows),
        QByteArray("Last Name,First Name,Spouse/Kids,Address,Home Number,Work Number,"
                   "Cell Number,E-mail\r\n"
                   "\"Smith, J\",\"say \"\"hi\"\"\",,\"a\r\nb\",0123,\" x\",\"=1;2\",a@x\r\n"));
    const QByteArray csv = contactsAsCsv({contact({QStringLiteral("\u00e9")})});
    // Skips the caption line. One value still gives a whole record: "é" as its two UTF-8 bytes,
    // then seven commas for the seven empty columns.
    EXPECT_EQ(csv.mid(csv.indexOf('\n') + 1), "\xc3\xa9,,,,,,,\r\n");
}

TEST(ContactExport, VCardPutsEachColumnInItsStandardField) {
    const ContactRows rows = {
        contact({"Smith", "Anna", "Eva", "1 Main St, Town", "01", "02", "03", "anna@example.org"})};
    // The address goes whole into the street part of ADR, with its comma escaped so that it
    // doesn't split the value. The spouse is written twice, once as X-EVOLUTION-SPOUSE and once as
    // a pair of lines tied together by the group "item1", yet the round trips expect the name back
    // only once.
    EXPECT_EQ(contactsAsVCard(rows), QByteArray("BEGIN:VCARD\r\n"
                                                "VERSION:3.0\r\n"
                                                "N:Smith;Anna;;;\r\n"
                                                "FN:Anna Smith\r\n"
                                                "ADR;TYPE=HOME:;;1 Main St\\, Town;;;;\r\n"
                                                "TEL;TYPE=HOME,VOICE:01\r\n"
                                                "TEL;TYPE=WORK,VOICE:02\r\n"
                                                "TEL;TYPE=CELL,VOICE:03\r\n"
                                                "EMAIL;TYPE=INTERNET:anna@example.org\r\n"
                                                "X-EVOLUTION-SPOUSE:Eva\r\n"
                                                "item1.X-ABRELATEDNAMES:Eva\r\n"
                                                "item1.X-ABLabel:_$!<Spouse>!$_\r\n"
                                                "END:VCARD\r\n"));
}

// Each line is a property vCard 3.0 has, or an extension (X-), with a group at most.
TEST(ContactExport, VCardHoldsOnlyPropertiesOfVersion30AndReadsBackExactly) {
    // The only line break here is an LF, so the rows can be compared directly, without
    // asImported().
    const ContactRows rows = {
        contact({"Smith", "Anna", "Eva, Tom, Mia", "1 Main St", "01", "02", "03", "a@x"}),
        contact({"", "", "Jo; Kim\\Lee", "", "", "", "", ""}),
        contact({"Jones", "", "Spouse\nwith a break"})};
    const QByteArray card = contactsAsVCard(rows);
    // A name must end at ";" or ":", so "N" can't match the start of a longer name such as "NOTE".
    const QRegularExpression property(QStringLiteral(
        "^(?:[A-Za-z0-9-]+\\.)?(BEGIN|VERSION|N|FN|ADR|TEL|EMAIL|END|X-[A-Za-z0-9-]+)"
        "[;:]"));
    int lines = 0;
    for (const QByteArray& line : card.split('\n')) {
        // Continuations of folded lines start with a blank and carry no property name; the piece
        // after the last LF is empty.
        if (line.isEmpty() || line.startsWith(' '))
            continue;
        ++lines;
        EXPECT_TRUE(property.match(QString::fromUtf8(line)).hasMatch()) << line.toStdString();
    }
    // Keeps the loop from passing on a card with hardly any lines to check.
    EXPECT_GT(lines, 20);
    EXPECT_EQ(readAddressBook(card), rows);
}

TEST(ContactExport, VCardLinesAreFoldedWithinSeventyFiveOctets) {
    // The 100 "é" take 200 octets, so folding by characters would make lines too long, and folding
    // by bytes alone could cut a character. The CR and the equals signs serve the =XX check below.
    const ContactRows rows = {contact({QString(100, QChar(0x00e9)), QString(300, 'w'), "", "", "",
                                       "", "", QStringLiteral("\r") + QString(80, '=')})};
    const QByteArray card = contactsAsVCard(rows);
    int folds = 0;
    for (const QByteArray& line : card.split('\n')) {
        EXPECT_LE(line.size(), 76) << line.toStdString(); // 75 octets and the CR
        // After a fold line[0] is the blank and line[1] the first byte of text. A byte of the form
        // 10xxxxxx there, such as the A9 of "é" (C3 A9), means that a character was cut in two.
        EXPECT_NE(line.size() > 1 ? uchar(line[1]) & 0xC0 : 0, 0x80)
            << "a fold splits a UTF-8 sequence";
        if (line.startsWith(' ')) {
            ++folds;
            EXPECT_FALSE(line.startsWith(" 0") || line.startsWith(" D")) << "a fold splits =XX";
        }
    }
    // N and FN each hold both names, over 500 octets, so these two alone need six folds each.
    EXPECT_GT(folds, 8);
    EXPECT_EQ(readAddressBook(card), asImported(rows));
}

TEST(ContactExport, ReplacesAPlantedLinkWithoutFollowingIt) {
    QTemporaryDir folder;
    const QString victim = folder.filePath("victim.txt");
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep me");
    file.close();
    const QString target = folder.filePath("list.vcf");
    // The link has to be in place before the export; otherwise the test would only show a plain
    // write.
    ASSERT_EQ(
        ::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(target).constData()), 0);
    exportContactsAsVCard(target, {contact({"Smith"})});
    EXPECT_FALSE(QFileInfo(target).isSymLink());
    EXPECT_EQ(importAddressBook(target), ContactRows{contact({"Smith"})});
    QFile check(victim);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), "keep me");
    // The two entries are the victim and the new list. Hidden and System make the count include a
    // leftover temporary file or a broken link.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);
}

TEST(ContactExport, FailedWriteNamesTheFolderAndLeavesNothing) {
    QTemporaryDir folder;
    const QString path = folder.filePath("missing/list.csv");
    try {
        exportContactsAsCsv(path, {contact({"Smith"})});
        // FAIL() returns instead of throwing, so the handler below sees only what the export
        // throws.
        FAIL() << "written into a missing folder";
    } catch (const std::runtime_error& e) {
        // The quote right after the folder tells it from the file's path, which would go on with
        // "/list.csv".
        EXPECT_NE(std::string(e.what()).find(folder.filePath("missing").toStdString() + '"'),
                  std::string::npos)
            << e.what();
    }
    EXPECT_FALSE(QFileInfo::exists(path));
}

} // namespace
