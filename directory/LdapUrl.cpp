/*
 * Turns an LDAP address into the target the reader connects to and searches. The library does the
 * parsing, and the address text is then looked at once more, because the parsed form does not show
 * whether scope and filter were written or filled in. An address without a server or base DN is
 * refused here, before any connection is made.
 */
#include "directory/LdapUrl.h"

#include "directory/DirectoryError.h"
#include "directory/DirectorySource.h"

#include <ldap.h>

#include <memory>

namespace directory {

// One of the three alternatives is enough. The negated test belongs to the third alone, so an
// inetOrgPerson or contact passes whatever its userAccountControl says.
const char* const kDefaultPeopleFilter = "(|(objectClass=inetOrgPerson)(objectClass=contact)"
                                         "(&(objectCategory=person)(objectClass=user)"
                                         "(!(userAccountControl:1.2.840.113556.1.4.803:=2))))";

namespace {

struct UrlDescFree {
    void operator()(LDAPURLDesc* desc) const { ldap_free_urldesc(desc); }
};

// The parts after the base DN as written, so that one left empty can be told from one given.
QStringList extensionParts(const QString& url) {
    const int afterScheme = url.indexOf(QStringLiteral("://"));
    const int path = url.indexOf(QLatin1Char('/'), afterScheme < 0 ? 0 : afterScheme + 3);
    if (path < 0)
        return {};
    QStringList parts = url.mid(path).split(QLatin1Char('?'));
    parts.removeFirst();
    return parts;
}

} // namespace

QString LdapTarget::server() const {
    // An IPv6 address needs brackets to keep its colons apart from the port's: ::1 with port 389
    // becomes [::1]:389.
    const QString shownHost =
        host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(host) : host;
    return QStringLiteral("%1://%2:%3")
        .arg(tlsFromStart ? QStringLiteral("ldaps") : QStringLiteral("ldap"), shownHost)
        .arg(port);
}

LdapTarget parseLdapUrl(const QString& url) {
    LDAPURLDesc* parsed = nullptr;
    const QByteArray bytes = url.trimmed().toUtf8();
    if (ldap_url_parse(bytes.constData(), &parsed) != LDAP_URL_SUCCESS || !parsed)
        throw DirectoryError(QStringLiteral("\"%1\" is not an LDAP address of the form "
                                            "ldap://server/base-DN.")
                                 .arg(url));
    // Takes ownership at once, so the checks below can throw without leaking the description.
    const std::unique_ptr<LDAPURLDesc, UrlDescFree> desc(parsed);
    LdapTarget target;
    const QString scheme = QString::fromUtf8(desc->lud_scheme).toLower();
    if (scheme != QStringLiteral("ldap") && scheme != QStringLiteral("ldaps"))
        throw DirectoryError(
            QStringLiteral("\"%1\" is not an ldap:// or ldaps:// address.").arg(url));
    target.tlsFromStart = scheme == QStringLiteral("ldaps");
    target.host = QString::fromUtf8(desc->lud_host ? desc->lud_host : "");
    if (target.host.isEmpty())
        throw DirectoryError(QStringLiteral("\"%1\" names no server.").arg(url));
    target.port = desc->lud_port > 0 ? desc->lud_port : (target.tlsFromStart ? 636 : 389);
    target.loopback = isLoopbackHost(target.host);
    target.baseDn = QString::fromUtf8(desc->lud_dn ? desc->lud_dn : "");
    if (target.baseDn.isEmpty())
        throw DirectoryError(QStringLiteral("%1: the address names no base DN to read the "
                                            "people from (ldap://server/dc=example,dc=org).")
                                 .arg(target.server()));
    for (char** attribute = desc->lud_attrs; attribute && *attribute; ++attribute)
        target.attributes.append(QByteArray(*attribute));

    const QStringList parts = extensionParts(url.trimmed());
    const bool scopeGiven = parts.size() > 1 && !parts[1].isEmpty();
    const bool filterGiven = parts.size() > 2 && !parts[2].isEmpty();
    target.scope = scopeGiven ? desc->lud_scope : LDAP_SCOPE_SUBTREE;
    target.filter = filterGiven && desc->lud_filter ? QByteArray(desc->lud_filter)
                                                    : QByteArray(kDefaultPeopleFilter);
    return target;
}

} // namespace directory
