#pragma once

#include "phonelist/ContactRow.h"

#include <QByteArray>

// vCard 2.1, 3.0 and 4.0 files, any number of cards, read into the list's rows. A card whose
// eight texts all come out empty is left out. A file that cannot be read throws
// AddressBookError with the line at fault.
namespace phonelist {

ContactRows readVCards(const QByteArray& data);

} // namespace phonelist
