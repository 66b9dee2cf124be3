/*
 * Checks the import of address books from format detection up to whole files on disk, including
 * what must be turned away. The ImportFile fixture supplies a temporary folder, a way to write
 * files into it and the message of a failed import. Besides damaged files, the tests cover paths
 * that are not regular files, where a careless read would block or never end, and files holding
 * more contacts than a sheet takes.
 */
#include "phonelist/addressbook/AddressBookImport.h"

#include "phonelist/model/PhoneListTable.h"
#include "tests/support/ContactTestRows.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QLocale>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

using namespace phonelist;
using tests::contact;

namespace {

TEST(AddressBookImport, FormatIsToldByTheFirstNonBlankLine) {
    EXPECT_EQ(detectAddressBookFormat("\r\n  \n\tBegin:vCard \r\nN:A\r\n"),
              AddressBookFormat::VCard);
    // The byte order mark is a literal of its own, since B and E would otherwise be read as
    // further digits of the last hex escape.
    EXPECT_EQ(detectAddressBookFormat("\xef\xbb\xbf"
                                      "BEGIN:VCARD\n"),
              AddressBookFormat::VCard);
    // The count of 24 is the 2-byte mark plus 11 UTF-16 characters; without it the text would end
    // at the first NUL.
    EXPECT_EQ(detectAddressBookFormat(QByteArray("\xff\xfe"
                                                 "B\0E\0G\0I\0N\0:\0V\0C\0A\0R\0D\0",
                                                 24)),
              AddressBookFormat::VCard);
    EXPECT_EQ(detectAddressBookFormat("Last Name,First Name\nBEGIN:VCARD\n"),
              AddressBookFormat::DelimitedText);
    EXPECT_EQ(detectAddressBookFormat("BEGIN:VCARD,x\n"), AddressBookFormat::DelimitedText);
    // Empty input has no deciding line and falls to delimited text.
    EXPECT_EQ(detectAddressBookFormat(""), AddressBookFormat::DelimitedText);
    // CR alone must end a line here too, and the byte order mark is accepted even after blank
    // lines.
    EXPECT_EQ(detectAddressBookFormat("\r \r\xef\xbb\xbf"
                                      "BEGIN:VCARD\rN:A\r"),
              AddressBookFormat::VCard);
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
        QFile file(path);
        // EXPECT, as ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return path;
    }

    // The message of the failure, or "" when the file imported.
    std::string failure(const QString& path) {
        // Lets exceptions other than std::runtime_error through, so they fail the test instead of
        // passing for a message.
        try {
            importAddressBook(path);
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return {};
    }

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
        // A match at position 0 is the only one this search allows, so it tests that the message
        // starts with the path, line and reason.
        EXPECT_EQ(message.rfind("Cannot import \"" + path.toStdString() + "\"" + c.expected, 0), 0u)
            << message;
    }
}

TEST_F(ImportFile, OnlyARegularFileIsReadAndNothingElseWaits) {
    const QString pipe = m_folder.filePath("contacts.vcf");
    // Opening a named pipe for reading normally blocks until someone opens it for writing, and
    // nobody does here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // The two devices deliver bytes without end, so the import has to look at the kind of file
    // before it reads, not at the content.
    const struct {
        QString path;
        const char* kind;
    } cases[] = {{pipe, "a named pipe"},
                 {QStringLiteral("/dev/zero"), "a device"},
                 {QStringLiteral("/dev/urandom"), "a device"},
                 {m_folder.path(), "a folder"}};
    for (const auto& c : cases) {
        // Runs in a thread of its own, so the test can give up on an import that hangs. The lambda
        // may hold c by reference, because the future is gone before the loop moves on.
        auto answer = std::async(std::launch::async, [&] { return failure(c.path); });
        if (answer.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            // Lets a reader blocked on the pipe go, so the test ends.
            const int writer = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
            ::close(writer);
            // FAIL returns from the test, and the destructor of a future from std::async waits for
            // its thread. That is why the pipe's reader has to be released before this line.
            FAIL() << c.path.toStdString() << " was waited on";
        }
        EXPECT_EQ(answer.get(), "Cannot import \"" + c.path.toStdString() + "\": it is " + c.kind +
                                    ", not a file; only regular files can be imported.");
    }
}

TEST_F(ImportFile, ContactsPastWhatASheetHoldsStopTheImportAtTheFirstOneTooMany) {
    QByteArray cards;
    // Each card takes three lines, which the expected line number below relies on.
    for (int i = 0; i < kMaxRows; ++i)
        cards += "BEGIN:VCARD\nN:N" + QByteArray::number(i) + "\nEND:VCARD\n";
    const QString full = write("full.vcf", cards);
    // Exactly the limit must still import; only one contact more is refused.
    EXPECT_EQ(importAddressBook(full).size(), kMaxRows);
    // Empty cards are not contacts and do not count.
    const QString over =
        write("over.vcf", cards + "BEGIN:VCARD\nEND:VCARD\n" + "BEGIN:VCARD\nN:Last\nEND:VCARD\n");
    EXPECT_EQ(failure(over), "Cannot import \"" + over.toStdString() + "\", line " +
                                 std::to_string(3 * kMaxRows + 3) + ": the file holds more than " +
                                 QLocale().toString(kMaxRows).toStdString() +
                                 " contacts, the most a sheet can hold.");
}

TEST_F(ImportFile, MissingFileNamesIt) {
    const QString path = m_folder.filePath("missing.vcf");
    // Only the path is checked, leaving the rest of the message free.
    EXPECT_NE(failure(path).find(path.toStdString()), std::string::npos);
}

TEST_F(ImportFile, GoodFileGivesItsRows) {
    const QString path = write("list.vcf", "BEGIN:VCARD\nVERSION:4.0\nFN:Anna Smith\nEND:VCARD\n");
    EXPECT_EQ(importAddressBook(path), ContactRows{contact({"Anna Smith"})});
}

} // namespace
