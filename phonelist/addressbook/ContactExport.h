#pragma once

#include "phonelist/model/ContactRow.h"

#include <QByteArray>
#include <QString>

// The list written out for other programs, every text exactly as it is, so that this
// program's own import reads each of the eight columns back unchanged.
namespace phonelist {

// UTF-8 comma-separated text: the eight captions as header, then one record a row, quoted as
// RFC 4180 where a text needs it, CR LF line ends.
QByteArray contactsAsCsv(const ContactRows& rows);

// vCard 3.0, one card a row: N, FN, typed TEL, ADR and EMAIL for any address book, and
// Spouse/Kids whole as the spouse in the two fields address books show (X-EVOLUTION-SPOUSE,
// and X-ABRELATEDNAMES labelled as the spouse), which the import reads back as one.
QByteArray contactsAsVCard(const ContactRows& rows);

// Written all or nothing: a new file beside the target, then renamed over it; a link at the
// target is replaced, never followed. Failures throw std::runtime_error naming the file or its
// folder.
void exportContactsAsCsv(const QString& path, const ContactRows& rows);
void exportContactsAsVCard(const QString& path, const ContactRows& rows);

} // namespace phonelist
