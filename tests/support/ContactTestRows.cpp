/*
 * Turns lists of texts into contact rows, ignoring texts beyond kColumnCount, and prints a QString
 * as quoted UTF-8.
 */
#include "tests/support/ContactTestRows.h"

void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace tests {

phonelist::ContactRow contact(const QStringList& texts) {
    phonelist::ContactRow row;
    for (int i = 0; i < phonelist::kColumnCount && i < texts.size(); ++i)
        row[i] = texts[i];
    return row;
}

} // namespace tests
