#pragma once

#include "phonelist/addressbook/DelimitedTextReader.h"
#include "phonelist/model/ContactRow.h"

#include <QByteArray>
#include <QString>

class QFile;
class QIODevice;

// Contacts from an address-book file, the format told by its content: a file whose first
// non-blank line is BEGIN:VCARD, in any letter case, is vCard; anything else is delimited text.
namespace phonelist {

enum class AddressBookFormat { VCard, DelimitedText };

AddressBookFormat detectAddressBookFormat(QIODevice& device);
AddressBookFormat detectAddressBookFormat(const QByteArray& data);

// The file's contacts in the list's column order. Throws AddressBookError when the data is
// not a readable file of its format; nothing is returned then.
ContactRows readAddressBook(QIODevice& device);
ContactRows readAddressBook(const QByteArray& data);

// Opens a file to import for reading. Only a regular file is opened: a folder, a pipe or a
// device is refused at once, without waiting for a writer. Throws std::runtime_error with one
// message naming the file.
void openImportFile(QFile& file, const QString& path);

// The same for a file on disk, read as it goes so that memory follows the contacts kept, not
// the file's size. Only a regular file is read: a folder, a pipe or a device is refused at
// once. Throws std::runtime_error with one message naming the file and, where the content is
// at fault, the line.
ContactRows importAddressBook(const QString& path);

// The same with the columns of a delimited file (none for vCard), read with `mapping`.
struct ImportedFile {
    ContactRows rows;
    DelimitedColumns columns;
    ColumnMapping mapping; // the one the rows were read with
};
ImportedFile importAddressBookFile(const QString& path, const ColumnMapping& mapping = {});

} // namespace phonelist
