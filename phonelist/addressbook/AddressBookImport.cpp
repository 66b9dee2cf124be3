/*
 * Opens an address-book file, tells its format from the first non-blank line and passes it to the
 * vCard or the delimited reader. Detection consumes input, so the device is rewound in between and
 * has to be seekable. For a file on disk, reader errors leave as one std::runtime_error naming the
 * path; the device and byte-array forms let them through as they are.
 */
#include "phonelist/addressbook/AddressBookImport.h"

#include "core/SafeFile.h"
#include "phonelist/addressbook/AddressBookError.h"
#include "phonelist/addressbook/DelimitedTextReader.h"
#include "phonelist/addressbook/TextLines.h"
#include "phonelist/addressbook/VCardReader.h"

#include <QBuffer>
#include <QFile>

#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace phonelist {
namespace {

QString kindOfFile(mode_t mode) {
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("a special file");
}

// Opened without waiting (a named pipe would block until someone writes to it) and kept only
// when it is a regular file: a pipe or a device may never end, and a folder holds no contacts.
int openRegularFile(const QString& path) {
    // O_NOCTTY keeps a terminal opened by its path from becoming the controlling terminal of the
    // process, and O_CLOEXEC keeps the descriptor out of programs it starts.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error(
            core::describeFailure(QStringLiteral("Cannot read"), path, errno).toStdString());
    struct stat status {};
    // Asking the descriptor, not the path, means that the type checked belongs to the very file
    // that will be read, even if the path is replaced meanwhile.
    if (::fstat(fd, &status) != 0) {
        // Saved first, because close() may overwrite errno.
        const int err = errno;
        ::close(fd);
        throw std::runtime_error(
            core::describeFailure(QStringLiteral("Cannot read"), path, err).toStdString());
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        throw std::runtime_error(QStringLiteral("Cannot import \"%1\": it is %2, not a file; "
                                                "only regular files can be imported.")
                                     .arg(path, kindOfFile(status.st_mode))
                                     .toStdString());
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // From here the caller owns the descriptor.
    return fd;
}

} // namespace

AddressBookFormat detectAddressBookFormat(QIODevice& device) {
    TextLines lines(device);
    TextLines::Line line;
    try {
        while (lines.next(line)) {
            // A mark left before BEGIN:VCARD would make the comparison fail and send a vCard file
            // to the delimited reader.
            TextLines::dropByteOrderMark(line);
            const QByteArray text = line.bytes.trimmed();
            if (!text.isEmpty())
                return text.toUpper() == "BEGIN:VCARD" ? AddressBookFormat::VCard
                                                       : AddressBookFormat::DelimitedText;
        }
    } catch (const AddressBookError&) {
        // Not text: the delimited reader tells the fault with its line.
    }
    // Empty input and input of blank lines alone end here too.
    return AddressBookFormat::DelimitedText;
}

AddressBookFormat detectAddressBookFormat(const QByteArray& data) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return detectAddressBookFormat(buffer);
}

ContactRows readAddressBook(QIODevice& device) {
    const AddressBookFormat format = detectAddressBookFormat(device);
    if (!device.seek(0))
        throw std::runtime_error("the file cannot be read again from its start");
    return format == AddressBookFormat::VCard ? readVCards(device) : readDelimitedText(device);
}

ContactRows readAddressBook(const QByteArray& data) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return readAddressBook(buffer);
}

void openImportFile(QFile& file, const QString& path) {
    const int fd = openRegularFile(path);
    // With AutoCloseHandle the QFile closes the descriptor when it is itself closed or destroyed;
    // when open() fails, the descriptor is closed here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw std::runtime_error(
            core::describeFailure(QStringLiteral("Cannot read"), path, EIO).toStdString());
    }
}

ImportedFile importAddressBookFile(const QString& path, const ColumnMapping& mapping) {
    QFile file;
    // Stays outside the try: its messages already name the file and would otherwise be wrapped in
    // a second "Cannot import".
    openImportFile(file, path);
    try {
        const AddressBookFormat format = detectAddressBookFormat(file);
        if (!file.seek(0))
            throw std::runtime_error("the file cannot be read again from its start");
        // A vCard file has no columns to map, so the mapping passed in is ignored and comes back
        // empty.
        if (format == AddressBookFormat::VCard)
            return {readVCards(file), {}, {}};
        DelimitedContacts contacts = readDelimitedContacts(file, mapping);
        return {std::move(contacts.rows), std::move(contacts.columns), mapping};
    } catch (const AddressBookError& e) {
        throw std::runtime_error(QStringLiteral("Cannot import \"%1\", line %2: %3.")
                                     .arg(path)
                                     .arg(e.line())
                                     .arg(e.reason())
                                     .toStdString());
    } catch (const std::runtime_error& e) {
        // The full stop is added here, so messages thrown inside the try carry none.
        throw std::runtime_error(
            QStringLiteral("Cannot import \"%1\": %2.").arg(path, QString::fromStdString(e.what()))
                .toStdString());
    }
}

ContactRows importAddressBook(const QString& path) {
    return importAddressBookFile(path).rows;
}

} // namespace phonelist
