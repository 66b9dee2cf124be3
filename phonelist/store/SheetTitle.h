#pragma once

#include <QString>

namespace core {
class Store;
} // namespace core

// The organisation's title at the top of the sheet, kept in the settings store as "Title".
namespace phonelist {

// The title a sheet shows when none is stored, or the stored one is empty.
QString defaultSheetTitle();

// The stored title exactly as it was saved, or the default when there is none or it is
// empty. Only a hand-edited store can hold more than a cell takes; the rest is dropped.
QString readSheetTitle(core::Store& store);

// Stores the title as given; an empty one brings the default back. A title longer than a
// cell holds is refused with std::invalid_argument, the store left as it was; a failed write
// throws std::runtime_error with its description.
void saveSheetTitle(core::Store& store, const QString& title);

} // namespace phonelist
