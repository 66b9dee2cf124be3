#pragma once

#include "phonelist/model/PhoneListTable.h"

#include <QList>
#include <QString>

#include <array>

// One contact as the list holds it: the eight texts in the grid's column order.
namespace phonelist {

enum ContactColumn {
    kLastName,
    kFirstName,
    kSpouseKids,
    kAddress,
    kHomeNumber,
    kWorkNumber,
    kCellNumber,
    kEmail,
};

// The list as it travels between the layers: plain rows of texts, no cursor.
using ContactRow = std::array<QString, kColumnCount>;
using ContactRows = QList<ContactRow>;

// The longest text one of the list's cells holds.
constexpr int kMaxTextLength = RecordSet::kMaxTextLength;

// True when all eight texts are empty: such a record is never imported.
bool isEmptyContact(const ContactRow& row);

// The table's rows as texts; a field without a value gives an empty text.
ContactRows contactRowsOf(const RecordSet& table);

} // namespace phonelist
