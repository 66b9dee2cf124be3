/*
 * Checks how address books are told apart, parsed and imported from disk. The first tests pass
 * bytes straight to the detection and reading functions; the ImportFile fixture writes files to a
 * temporary folder and runs the whole import on them. A failed import arrives as an exception,
 * which the fixture turns into its message so that tests can compare texts.
 */
#include "phonelist/AddressBookImport.h"

#include "tests/support/ContactTestRows.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace phonelist;
using testsupport::contact;

namespace {

TEST(AddressBookImport, FormatIsToldByTheFirstNonBlankLine) {
    // Blank lines, surrounding blanks and letter case must not matter in the deciding line.
    EXPECT_EQ(detectAddressBookFormat("\r\n  \n\tBegin:vCard \r\nN:A\r\n"),
              AddressBookFormat::VCard);
    // The literal is split after the byte order mark because a hex escape takes in every hex digit
    // that follows, and B and E are hex digits.
    EXPECT_EQ(detectAddressBookFormat("\xef\xbb\xbf"
                                      "BEGIN:VCARD\n"),
              AddressBookFormat::VCard);
    // UTF-16 little endian: 2 bytes of byte order mark and 11 characters of 2 bytes make 24. The
    // length is given because the NUL bytes would otherwise end the text early.
    EXPECT_EQ(detectAddressBookFormat(QByteArray("\xff\xfe"
                                                 "B\0E\0G\0I\0N\0:\0V\0C\0A\0R\0D\0",
                                                 24)),
              AddressBookFormat::VCard);
    EXPECT_EQ(detectAddressBookFormat("Last Name,First Name\nBEGIN:VCARD\n"),
              AddressBookFormat::DelimitedText);
    // The whole line has to be the card's opening, not just its beginning.
    EXPECT_EQ(detectAddressBookFormat("BEGIN:VCARD,x\n"), AddressBookFormat::DelimitedText);
    EXPECT_EQ(detectAddressBookFormat(""), AddressBookFormat::DelimitedText);
}

TEST(AddressBookImport, ReadsEitherFormat) {
    EXPECT_EQ(readAddressBook("\nbegin:vcard\nN:Smith;Anna\nend:vcard\n"),
              ContactRows{contact({"Smith", "Anna"})});
    EXPECT_EQ(readAddressBook("Surname;Given Name\nSmith;Anna\n"),
              ContactRows{contact({"Smith", "Anna"})});
}

class ImportFile : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& data) {
        const QString path = m_folder.filePath(name);
        // The file is closed, and its data flushed, when this local object goes at the return, so
        // an import can read it straight away.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return path;
    }

    // The message of the failure, or "" when the file imported.
    std::string failure(const QString& path) {
        // Only std::runtime_error becomes a message; another exception type leaves the helper and
        // fails the test.
        try {
            importAddressBook(path);
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return {};
    }

    // GoogleTest builds a new fixture for each test, so each has its own folder, which is removed
    // with its files at the end.
    QTemporaryDir m_folder;
};

TEST_F(ImportFile, BadFilesGiveOneMessageNamingTheFileAndTheLine) {
    const struct {
        const char* name;
        QByteArray data;
        const char* expected;
    } cases[] = {
        {"binary.csv", QByteArray("PK\x03\x04\0\0\nrest", 11),
         ", line 1: the file holds NUL bytes"},
        {"latin.txt", "a,b\nc,d\n\x81\x8d\x8f\n", ", line 3: the file is not text"},
        {"open.vcf", "BEGIN:VCARD\nN:A\nEND:VCARD\n\nBEGIN:VCARD\nN:B\n", ", line 5: the card"},
        {"quote.csv", "Last Name,First Name\n\"A,B\n", ", line 2: the quoted field"},
    };
    for (const auto& c : cases) {
        const QString path = write(c.name, c.data);
        const std::string message = failure(path);
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // the message begins with this text.
        EXPECT_EQ(message.rfind("Cannot import \"" + path.toStdString() + "\"" + c.expected, 0), 0u)
            << message;
    }
}

TEST_F(ImportFile, MissingFileNamesIt) {
    const QString path = m_folder.filePath("missing.vcf");
    EXPECT_NE(failure(path).find(path.toStdString()), std::string::npos);
}

TEST_F(ImportFile, GoodFileGivesItsRows) {
    const QString path = write("list.vcf", "BEGIN:VCARD\nVERSION:4.0\nFN:Anna Smith\nEND:VCARD\n");
    // A card with only a formatted name puts it whole into the first column, without splitting it.
    EXPECT_EQ(importAddressBook(path), ContactRows{contact({"Anna Smith"})});
}

} // namespace
