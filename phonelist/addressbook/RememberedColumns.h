#pragma once

#include "phonelist/addressbook/DelimitedTextReader.h"

#include <QStringList>

namespace core {
class Store;
} // namespace core

// The mapping a user chose for a delimited file's header, kept in the settings store for the
// next file with the same header (the same names in the same order, in any case).
namespace phonelist {

// The mapping kept for this header, or an empty one.
ColumnMapping rememberedColumns(core::Store& store, const QStringList& header);
// Keeps the mapping for this header; one that leaves every column to the rules is kept empty.
void rememberColumns(core::Store& store, const QStringList& header, const ColumnMapping& mapping);

} // namespace phonelist
