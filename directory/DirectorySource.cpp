/*
 * Picks the reader for a directory by the scheme of its address and sorts what that reader
 * returns. The scheme helpers are shared by readDirectory and isDirectoryUrl, so both accept the
 * same addresses. The host and server-name helpers work on the text alone and contact nothing.
 */
#include "directory/DirectorySource.h"

#include "directory/CardDavReader.h"
#include "directory/DirectoryError.h"
#include "directory/LdapReader.h"
#include "directory/PeopleOrder.h"

#include <QHostAddress>
#include <QUrl>

namespace directory {
namespace {

QString schemeOf(const QString& text) {
    const QString trimmed = text.trimmed();
    const qsizetype end = trimmed.indexOf(QStringLiteral("://"));
    return end < 0 ? QString() : trimmed.left(end).toLower();
}

bool isLdapScheme(const QString& scheme) {
    return scheme == QStringLiteral("ldap") || scheme == QStringLiteral("ldaps");
}

} // namespace

bool isLoopbackHost(const QString& host) {
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // QHostAddress parses literal addresses and looks up no name, so a host name other than
    // localhost counts as remote even if it resolves to this machine.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool isDirectoryUrl(const QString& text) {
    const QString scheme = schemeOf(text);
    return isLdapScheme(scheme) || scheme == QStringLiteral("http") ||
           scheme == QStringLiteral("https");
}

QString serverName(const QString& url) {
    const QUrl parsed(url.trimmed());
    if (!parsed.isValid() || parsed.host().isEmpty())
        return url.trimmed();
    return parsed
        .adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment |
                  QUrl::RemoveUserInfo)
        .toString();
}

phonelist::ContactRows readDirectory(const DirectoryLogin& login, const ReadOptions& options) {
    const QString scheme = schemeOf(login.url);
    phonelist::ContactRows people;
    if (isLdapScheme(scheme))
        people = readLdap(login, options);
    else if (scheme == QStringLiteral("http") || scheme == QStringLiteral("https"))
        people = readCardDav(login, options);
    else
        throw DirectoryError(QStringLiteral("\"%1\" is not a directory's address: it begins "
                                            "with ldap://, ldaps://, http:// or https://.")
                                 .arg(login.url));
    // Sorting here gives both readers' rows the same order, whatever order the server sent.
    sortPeople(people);
    return people;
}

} // namespace directory
