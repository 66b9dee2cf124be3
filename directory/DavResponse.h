#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A WebDAV multistatus answer (RFC 4918) as far as reading address books needs it: for each
// resource its href and the properties the server found for it (status 200).
namespace directory {

struct Resource {
    QString href;
    // The names of the resourcetype's elements, as "namespace|name".
    QStringList resourceTypes;
    QString displayName;
    QString currentUserPrincipal; // an href, or empty
    QString addressBookHomeSet;   // an href, or empty
    std::optional<QString> addressData;

    bool isAddressBook() const;
    bool isCollection() const;
};

// Throws std::invalid_argument with what is wrong when the bytes are not a multistatus.
QList<Resource> parseMultistatus(const QByteArray& xml);

} // namespace directory
