/*
 * Replays the address-book fuzzers' inputs through the vCard and delimited-text readers. One
 * shared routine takes a reader and the matching writer, and demands that rows survive being
 * written and read again. Refused inputs must name a line. A last test compares two seeds with the
 * exact rows they should give.
 */
#include "phonelist/addressbook/AddressBookError.h"
#include "phonelist/addressbook/ContactExport.h"
#include "phonelist/addressbook/DelimitedTextReader.h"
#include "phonelist/addressbook/VCardReader.h"
#include "tests/support/ContactTestRows.h"
#include "tests/support/FuzzInputs.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

using namespace phonelist;

namespace {

// The address-book fuzzers' inputs, checked the way the fuzz targets check them. Returns how
// many inputs gave rows.
int replay(const QString& target, const std::function<ContactRows(const QByteArray&)>& read,
           const std::function<QByteArray(const ContactRows&)>& write) {
    int withRows = 0;
    // An empty list of inputs is not reported here; it gives 0, which then falls short of the
    // minimum each caller expects.
    for (const QString& path : tests::fuzzInputs(target)) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        try {
            const ContactRows rows = read(file.readAll());
            // Readers must drop contacts without content, so a blank row in the result is a
            // failure.
            for (const ContactRow& row : rows)
                EXPECT_FALSE(isEmptyContact(row)) << path.toStdString();
            // Compares rows and not bytes, because the written file may differ in layout from the
            // input as long as it means the same.
            EXPECT_EQ(read(write(rows)), rows) << path.toStdString();
            // An input read without error but without contacts does not count, so the callers'
            // minimum really stands for inputs that gave data.
            withRows += rows.isEmpty() ? 0 : 1;
        } catch (const AddressBookError& e) {
            // Lines count from 1, so an error that was never given a line would show up as 0 here.
            EXPECT_GE(e.line(), 1) << path.toStdString();
        }
    }
    return withRows;
}

// Pairs the vCard reader with the vCard writer; a writer of the other format would make the round
// trip meaningless.
TEST(AddressBookFuzzReplay, VCardInputsReadOrAreRefused) {
    EXPECT_GE(replay(
                  "vcard_reader", [](const QByteArray& file) { return readVCards(file); },
                  contactsAsVCard),
              3); // the three seeds
}

TEST(AddressBookFuzzReplay, DelimitedTextInputsReadOrAreRefused) {
    EXPECT_GE(replay(
                  "csv_reader", [](const QByteArray& file) { return readDelimitedText(file); },
                  contactsAsCsv),
              4); // the four seeds
}

TEST(AddressBookFuzzReplay, SeedsMapAsTheirFormatsSay) {
    QFile google(tests::sourcePath("fuzz/seeds/csv_reader/google.csv"));
    // Fatal, because a seed that cannot be opened would read as empty and fail the comparison with
    // a misleading message.
    ASSERT_TRUE(google.open(QIODevice::ReadOnly));
    // The address of two lines has to stay in one cell, with a line feed between them, and columns
    // without data stay empty.
    EXPECT_EQ(readDelimitedText(google.readAll()),
              ContactRows{tests::contact(
                  {"Smith", "Anna", "", "1 Main St\nTown", "", "0207", "+1 555", "a@x"})});
    QFile v40(tests::sourcePath("fuzz/seeds/vcard_reader/v40.vcf"));
    ASSERT_TRUE(v40.open(QIODevice::ReadOnly));
    // The middle name has its own column, and the two phone numbers land in different columns, the
    // -0101 one before the -0100 one.
    EXPECT_EQ(readVCards(v40.readAll()),
              ContactRows{tests::contact({"Smith", "John", "Tom", "", "+1-555-0101", "",
                                          "+1-555-0100", "b@example.org"})});
}

} // namespace
