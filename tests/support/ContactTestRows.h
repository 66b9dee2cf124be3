#pragma once

#include "phonelist/model/ContactRow.h"

#include <QString>
#include <QStringList>

#include <ostream>

// gtest shows texts as they read, not as bytes.
void PrintTo(const QString& text, std::ostream* out);

namespace tests {

// A row from up to eight texts in column order; missing ones are empty.
phonelist::ContactRow contact(const QStringList& texts);

} // namespace tests
