/*
 * Supplies the reader tests with read options, expected rows and failure messages. The expected
 * rows are built straight from the test people and sorted here, so they do not depend on the code
 * under test.
 */
#include "tests/directory/ReaderChecks.h"

#include "directory/DirectoryError.h"
#include "tests/support/DirectoryPeople.h"

#include <QCollator>

#include <algorithm>

namespace tests {

directory::ReadOptions quick() {
    directory::ReadOptions options;
    options.timeout = std::chrono::milliseconds(5000);
    return options;
}

phonelist::ContactRows expectedTwelve() {
    phonelist::ContactRows rows;
    for (const tests::DirectoryPerson& person : tests::twelvePeople()) {
        const auto texts = person.row();
        phonelist::ContactRow row;
        std::copy(texts.begin(), texts.end(), row.begin());
        rows.append(row);
    }
    QCollator collator{QLocale(QLocale::English)};
    // Digits compare by value, so a name ending in 2 comes before one ending in 10.
    collator.setNumericMode(true);
    std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
        const int last = collator.compare(a[0], b[0]);
        // The first name decides only when the last names compare equal.
        return last != 0 ? last < 0 : collator.compare(a[1], b[1]) < 0;
    });
    return rows;
}

QString failureOf(const directory::DirectoryLogin& login, const directory::ReadOptions& options) {
    try {
        directory::readDirectory(login, options);
    } catch (const directory::DirectoryError& e) {
        return e.message();
    }
    // Returned instead of failing here, so the caller's check on the message fails and prints this
    // text. Exceptions of other types pass through.
    return QStringLiteral("(no failure)");
}

} // namespace tests
