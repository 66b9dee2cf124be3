#include "phonelist/addressbook/AddressBookError.h"
#include "phonelist/addressbook/ContactExport.h"
#include "phonelist/addressbook/DelimitedTextReader.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

// Any input either reads as delimited text or is refused with an error naming a line. What it
// reads holds no empty row, and written out as CSV it reads back as the same rows.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
    phonelist::ContactRows rows;
    try {
        rows = phonelist::readDelimitedText(file);
    } catch (const phonelist::AddressBookError& e) {
        if (e.line() < 1)
            __builtin_trap();
        return 0;
    }
    for (const phonelist::ContactRow& row : rows)
        if (phonelist::isEmptyContact(row))
            __builtin_trap();
    if (phonelist::readDelimitedText(phonelist::contactsAsCsv(rows)) != rows)
        __builtin_trap();
    return 0;
}
