#pragma once

#include "phonelist/model/ContactRow.h"

#include <QByteArray>

class QIODevice;

// vCard 2.1, 3.0 and 4.0 files, any number of cards, read into the list's rows as the file is
// read, keeping only the properties the list uses. A card whose eight texts all come out empty
// is left out. A file that cannot be read, text outside the cards, or more contacts than a
// sheet holds throw AddressBookError with the line at fault.
namespace phonelist {

ContactRows readVCards(QIODevice& device);
ContactRows readVCards(const QByteArray& data);

} // namespace phonelist
