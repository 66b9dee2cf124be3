#pragma once

#include <QString>

namespace core {
class Store;

// What the user is told once at start about a store that could not be read as it is: its
// damaged lines, that it cannot be read at all, or that it is a symbolic link; empty when
// there is nothing to tell.
QString storeNotice(const Store& store);

} // namespace core
