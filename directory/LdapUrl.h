#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// An LDAP address, ldap://HOST[:PORT]/BASE-DN[?attributes[?scope[?filter]]]: what to search
// and how to reach it. A scope not given is the whole subtree; a filter not given finds people
// and contacts, and in Active Directory the enabled user accounts of people.
namespace directory {

struct LdapTarget {
    bool tlsFromStart = false; // ldaps://
    QString host;
    int port = 0;
    QString baseDn;
    QList<QByteArray> attributes; // empty: those the people's mapping reads
    int scope = 0;                // LDAP_SCOPE_*
    QByteArray filter;
    bool loopback = false; // the host is a loopback address or "localhost"

    // scheme://host:port, for messages and for connecting.
    QString server() const;
};

extern const char* const kDefaultPeopleFilter;

// Throws DirectoryError for an address that is not a usable LDAP address or names no base DN.
LdapTarget parseLdapUrl(const QString& url);

} // namespace directory
