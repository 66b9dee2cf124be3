#pragma once

#include "phonelist/model/ContactRow.h"
#include "phonelist/model/RecordSet.h"

#include <QString>

#include <array>
#include <memory>
#include <vector>

namespace phonelist {
class PhoneList;
} // namespace phonelist
namespace workbook {
class Application;
class Workbook;
} // namespace workbook

// The telephone list sheets that tests and benchmarks lay out: the rows of a list, put in as
// a phone list's table, and the sheet the layout makes of them.
namespace tests {

using ListRow = std::array<phonelist::FieldValue, 8>;

// The sample rows, repeated in turn up to `count` rows.
std::vector<ListRow> sampleListRows(int count);

// The rows as the list hands them on: plain texts, a null as an empty text.
phonelist::ContactRows plainRows(const std::vector<ListRow>& rows);

// Gives the list a fresh table holding these rows, its cursor on the first one.
void installTable(phonelist::PhoneList& list, const std::vector<ListRow>& rows);

// The sheet the layout makes of these rows under the default title and this "Last Updated"
// text, on the application it was built with, an instance of the installed engine; the build
// lets it go.
struct PhoneListSheet {
    std::shared_ptr<workbook::Application> app;
    std::shared_ptr<workbook::Workbook> book;
};
PhoneListSheet layOutPhoneListSheet(const std::vector<ListRow>& rows, const QString& lastUpdated);

} // namespace tests
