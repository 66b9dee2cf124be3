#pragma once

#include <QStringList>

namespace tests {

// Texts that upset careless writers and readers of the settings store and of address-book
// files: delimiters, quotes, escapes, the store's own markers (@-types, sections, comments),
// texts that read as numbers or truths, blanks, line breaks, control characters, non-ASCII,
// emoji and the longest cell.
QStringList awkwardTexts();

} // namespace tests
