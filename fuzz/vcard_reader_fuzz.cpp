#include "phonelist/addressbook/AddressBookError.h"
#include "phonelist/addressbook/ContactExport.h"
#include "phonelist/addressbook/VCardReader.h"

#include <QByteArray>

#include <algorithm>
#include <cstddef>
#include <cstdint>

// Any input either reads as cards or is refused with an error naming a line. What it reads
// holds no empty row, and written out as vCard it reads back as the same rows.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
    phonelist::ContactRows rows;
    try {
        rows = phonelist::readVCards(file);
    } catch (const phonelist::AddressBookError& e) {
        if (e.line() < 1)
            __builtin_trap();
        return 0;
    }
    for (const phonelist::ContactRow& row : rows) {
        if (phonelist::isEmptyContact(row))
            __builtin_trap();
        // A charset decoder may leave half a surrogate pair, which no file can carry back.
        if (std::any_of(row.begin(), row.end(), [](const QString& t) { return !t.isValidUtf16(); }))
            return 0;
    }
    if (phonelist::readVCards(phonelist::contactsAsVCard(rows)) != rows)
        __builtin_trap();
    return 0;
}
