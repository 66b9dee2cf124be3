/*
 * Tells a vCard file from delimited text by its first line that is not blank and passes the bytes
 * to the matching reader. importAddressBook adds the file access and turns a reader's error into a
 * message naming the path.
 */
#include "phonelist/AddressBookImport.h"

#include "phonelist/AddressBookError.h"
#include "phonelist/DelimitedTextReader.h"
#include "phonelist/TextDecoding.h"
#include "phonelist/VCardReader.h"
#include "core/SafeFile.h"

#include <stdexcept>

namespace phonelist {

AddressBookFormat detectAddressBookFormat(const QByteArray& data) {
    QByteArray bytes;
    try {
        bytes = textdecoding::withoutByteOrderMark(data).bytes;
    } catch (const AddressBookError&) {
        return AddressBookFormat::DelimitedText; // its reader reports the fault
    }
    // Trimming drops the CR of a CR LF ending, and upper-casing lets "begin:vcard" match as well.
    // Blank lines before it are skipped.
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        const QByteArray line = bytes.mid(start, end - start).trimmed();
        if (!line.isEmpty())
            return line.toUpper() == "BEGIN:VCARD" ? AddressBookFormat::VCard
                                                   : AddressBookFormat::DelimitedText;
        start = end + 1;
    }
    return AddressBookFormat::DelimitedText;
}

ContactRows readAddressBook(const QByteArray& data) {
    // The reader gets the data as it came, not the bytes stripped for detection.
    return detectAddressBookFormat(data) == AddressBookFormat::VCard ? readVCards(data)
                                                                     : readDelimitedText(data);
}

ContactRows importAddressBook(const QString& path) {
    // Reading stays outside the try, so its errors pass on unchanged.
    const QByteArray data = safefile::readAll(path);
    try {
        return readAddressBook(data);
    } catch (const AddressBookError& e) {
        throw std::runtime_error(QStringLiteral("Cannot import \"%1\", line %2: %3.")
                                     .arg(path)
                                     .arg(e.line())
                                     .arg(e.reason())
                                     .toStdString());
    }
}

} // namespace phonelist
