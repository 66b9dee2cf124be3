/*
 * Reads the people of one CardDAV address book over HTTP, blocking its caller while events go on
 * being handled. A session checks the address and login, asks the server what the address names,
 * searches for address books from there if it is not one itself, and fetches the cards of the
 * single book found. Requests pass through send, which follows redirects by hand, and multistatus,
 * which turns the answer into resources. Failures leave as exceptions, so a partly read list is
 * not returned. The discovery steps share m_address, which properties overwrites on each call.
 */
#include "directory/CardDavReader.h"

#include "directory/DavResponse.h"
#include "directory/DirectoryError.h"
#include "directory/DirectorySource.h"
#include "phonelist/addressbook/AddressBookError.h"
#include "phonelist/addressbook/VCardReader.h"
#include "phonelist/model/PhoneListTable.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>

#include <memory>
#include <stdexcept>

namespace directory {
namespace {

// send counts from 0, so five redirects are followed and the sixth is refused.
constexpr int kMaxRedirects = 5;
// Roughly the longest time a cancel goes unnoticed while the server is silent.
constexpr int kPollMs = 100;

// Serves both uses of PROPFIND: depth 0 asks about one resource, depth 1 about a collection and
// its direct members.
const QByteArray kPropfindBody =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<d:propfind xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:carddav\"><d:prop>"
    "<d:resourcetype/><d:displayname/><d:current-user-principal/><c:addressbook-home-set/>"
    "</d:prop></d:propfind>";

const QByteArray kQueryBody =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<c:addressbook-query xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:carddav\">"
    "<d:prop><d:getetag/><c:address-data/></d:prop></c:addressbook-query>";

struct Answer {
    int status = 0;
    QByteArray body;
    QUrl url; // where it came from, after redirects
};

// Made for one read: m_cancelled is not reset, and the login and options are held by reference, so
// both must outlive the session.
class CardDavSession {
public:
    CardDavSession(const DirectoryLogin& login, const ReadOptions& options)
        : m_login(login), m_options(options), m_start(QUrl(login.url.trimmed())) {}

    phonelist::ContactRows read() {
        // Has to come first, since besides checking it fills m_tls, which the https requests use.
        checkAddress();
        const directory::Resource named = properties(m_start);
        // properties has just set m_address to where the redirects led, so the query for the cards
        // goes there directly.
        if (named.isAddressBook())
            return cardsOf(m_address);
        const QList<SeveralAddressBooks::Book> books = addressBooksFor(named);
        if (books.isEmpty())
            fail(QStringLiteral("%1 is not an address book, and no address book was found "
                                "for it.")
                     .arg(m_start.path().isEmpty() ? QStringLiteral("/") : m_start.path()));
        // Nothing here can choose between several books, so the exception carries them all to the
        // caller.
        if (books.size() > 1)
            throw SeveralAddressBooks(server(), books);
        return cardsOf(QUrl(books.first().url));
    }

private:
    // Keeps scheme, host and port only. Leaving out the user info matters because this text opens
    // the error messages, and an address may have a password typed into it.
    QString server() const {
        return m_start
            .adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment |
                      QUrl::RemoveUserInfo)
            .toString();
    }

    [[noreturn]] void fail(const QString& what) const {
        throw DirectoryError(QStringLiteral("%1: %2").arg(server(), what));
    }

    void checkAddress() {
        const QString scheme = m_start.scheme().toLower();
        if (!m_start.isValid() || m_start.host().isEmpty() ||
            (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")))
            throw DirectoryError(
                QStringLiteral("\"%1\" is not an http:// or https:// address.").arg(m_login.url));
        // Without a user name no Authorization header is sent, so plain http to another host is
        // accepted in that case.
        if (!m_login.user.isEmpty() && scheme == QStringLiteral("http") &&
            !isLoopbackHost(m_start.host()))
            fail(QStringLiteral("a password is sent only over https://, never in the clear to "
                                "another host; use the https:// address of the address book."));
        if (!m_login.user.isEmpty() && m_login.password.isEmpty())
            fail(QStringLiteral("no password was given for \"%1\".").arg(m_login.user));
        // The file's certificates are added to the default configuration, not put in its place, so
        // the default authorities stay accepted too.
        m_tls = QSslConfiguration::defaultConfiguration();
        if (!m_login.caFile.isEmpty()) {
            const QList<QSslCertificate> authorities = QSslCertificate::fromPath(m_login.caFile);
            if (authorities.isEmpty())
                fail(QStringLiteral("the CA certificate file \"%1\" cannot be read or holds no "
                                    "certificate.")
                         .arg(m_login.caFile));
            m_tls.addCaCertificates(authorities);
        }
    }

    QNetworkRequest requestFor(const QUrl& url, const QByteArray& depth) const {
        QNetworkRequest request(url);
        // Manual, so that a 3xx answer comes back to send and redirectTarget can judge the new
        // address before a request with the login goes there.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::ManualRedirectPolicy);
        request.setTransferTimeout(int(m_options.timeout.count()));
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QStringLiteral("application/xml; charset=utf-8"));
        request.setRawHeader("Depth", depth);
        if (!m_login.user.isEmpty()) {
            // Sent with the first request rather than after a challenge. User "a" with password
            // "b" makes "a:b", which is sent as "Basic YTpi".
            const QByteArray pair = (m_login.user + QLatin1Char(':') + m_login.password).toUtf8();
            request.setRawHeader("Authorization", "Basic " + pair.toBase64());
        }
        if (url.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0)
            request.setSslConfiguration(m_tls);
        return request;
    }

    // Waits for the reply, looking whether the user cancelled. Events are handled here rather
    // than in an event loop of its own, which a quit meant for the program's loop would end.
    void waitFor(QNetworkReply* reply) {
        QTimer poll;
        poll.setInterval(kPollMs);
        QObject::connect(&poll, &QTimer::timeout, reply, [&] {
            if (m_options.cancelled && m_options.cancelled()) {
                m_cancelled = true;
                // abort finishes the reply, which ends the loop below; the exception is thrown
                // there and not inside this slot.
                reply->abort();
            }
        });
        poll.start();
        // Sleeps until an event comes; the running timer is one, so the cancel test is reached
        // even when the network delivers nothing. User input stays queued meanwhile.
        while (!reply->isFinished())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents |
                                            QEventLoop::ExcludeUserInputEvents);
        // Tested before send looks at the reply, because an aborted reply carries the same error
        // code as a timeout and failTransport would report it as one.
        if (m_cancelled)
            throw ReadCancelled();
    }

    // Repeats the request with the same method, depth and body after each redirect. The address
    // returned is the one that finally answered, which callers need to resolve relative hrefs.
    Answer send(const QByteArray& method, QUrl url, const QByteArray& depth,
                const QByteArray& body) {
        for (int redirects = 0;; ++redirects) {
            std::unique_ptr<QNetworkReply> reply(
                m_network.sendCustomRequest(requestFor(url, depth), method, body));
            waitFor(reply.get());
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            // 304 says "not modified" and names no new address, so it is left to the status check
            // in multistatus.
            if (status >= 300 && status < 400 && status != 304) {
                url = redirectTarget(url, reply->header(QNetworkRequest::LocationHeader).toUrl(),
                                     redirects);
                continue;
            }
            // Qt reports HTTP errors such as 404 as network errors as well. A status other than 0
            // shows that the server did answer, so those go back to the caller, and only a failure
            // without any status ends here.
            if (reply->error() != QNetworkReply::NoError && status == 0)
                failTransport(*reply);
            return {status, reply->readAll(), url};
        }
    }

    QUrl redirectTarget(const QUrl& from, const QUrl& location, int redirects) const {
        // Location may be relative: "/dav/" received from "/contacts" on a host becomes "/dav/" on
        // that same host.
        const QUrl to = from.resolved(location);
        if (location.isEmpty() || redirects >= kMaxRedirects)
            fail(QStringLiteral("the server redirects in circles or to nowhere."));
        const bool sameHost = to.host().compare(from.host(), Qt::CaseInsensitive) == 0;
        // A step up from http to https passes; only leaving https counts as a downgrade.
        const bool downgrade =
            from.scheme() == QStringLiteral("https") && to.scheme() != QStringLiteral("https");
        if (!sameHost || downgrade)
            fail(QStringLiteral("the server redirects to %1, which is not the same host over "
                                "the same protection; the redirect was not followed.")
                     .arg(to.toString(QUrl::RemoveUserInfo)));
        return to;
    }

    [[noreturn]] void failTransport(const QNetworkReply& reply) const {
        switch (reply.error()) {
        case QNetworkReply::SslHandshakeFailedError:
            fail(QStringLiteral("the secure connection failed (%1). The server's certificate is "
                                "not trusted, or the server does not speak TLS.")
                     .arg(reply.errorString()));
        case QNetworkReply::RemoteHostClosedError:
        case QNetworkReply::ProtocolFailure:
            fail(QStringLiteral("the server took the connection but sent no HTTP answer (%1); is "
                                "this the address of a CardDAV server?")
                     .arg(reply.errorString()));
        // An expired transfer timeout can arrive as a cancelled operation. A cancel by the user
        // does not get this far, as waitFor has thrown by then.
        case QNetworkReply::TimeoutError:
        case QNetworkReply::OperationCanceledError:
            // The timeout is in milliseconds; dividing by 1000.0 keeps fractions, so 1500 is shown
            // as 1.5.
            fail(QStringLiteral("the server did not answer within %1 seconds.")
                     .arg(m_options.timeout.count() / 1000.0));
        default:
            fail(QStringLiteral("the server cannot be reached (%1).").arg(reply.errorString()));
        }
    }

    [[noreturn]] void failStatus(const Answer& answer) const {
        const QString path = answer.url.path().isEmpty() ? QStringLiteral("/") : answer.url.path();
        switch (answer.status) {
        case 401:
            fail(m_login.user.isEmpty()
                     ? QStringLiteral("the server asks for a user name and password.")
                     : QStringLiteral("the server refused the user name or password of \"%1\".")
                           .arg(m_login.user));
        case 403:
            fail(QStringLiteral("the server does not let this user read %1.").arg(path));
        case 404:
        case 410:
            fail(QStringLiteral("%1 does not exist.").arg(path));
        default:
            fail(QStringLiteral("the server answered HTTP %1 for %2, not the WebDAV answer "
                                "expected.")
                     .arg(answer.status)
                     .arg(path));
        }
    }

    QList<directory::Resource> multistatus(const QByteArray& method, const QUrl& url,
                                           const QByteArray& depth, const QByteArray& body,
                                           QUrl* finalUrl = nullptr) {
        const Answer answer = send(method, url, depth, body);
        // Only 207 announces a multistatus body. An ordinary web page answered with 200 is
        // therefore reported by its status and not handed to the parser.
        if (answer.status != 207)
            failStatus(answer);
        if (finalUrl)
            *finalUrl = answer.url;
        try {
            return directory::parseMultistatus(answer.body);
        } catch (const std::invalid_argument& e) {
            fail(QStringLiteral("%1 for %2.").arg(QString::fromUtf8(e.what()), answer.url.path()));
        }
    }

    // The resource's own entry of a multistatus: the one whose href is its path.
    static directory::Resource ownEntry(const QList<directory::Resource>& resources,
                                        const QUrl& url) {
        // An href may be a full address or just a path, so it is resolved against the answering
        // address before the comparison.
        for (const directory::Resource& resource : resources)
            if (samePath(url.resolved(QUrl(resource.href)), url))
                return resource;
        // If no href matches, the first entry stands in. An answer with no entries gives a blank
        // Resource, which is neither a book nor a collection.
        return resources.isEmpty() ? directory::Resource{} : resources.first();
    }

    // Servers differ in closing slashes and in escaping, so "/dav/my%20book/" and "/dav/my book"
    // count as the same path. Hosts are not compared.
    static bool samePath(const QUrl& a, const QUrl& b) {
        auto trimmed = [](QString path) {
            while (path.endsWith(QLatin1Char('/')))
                path.chop(1);
            return path;
        };
        return trimmed(a.path(QUrl::FullyDecoded)) == trimmed(b.path(QUrl::FullyDecoded));
    }

    directory::Resource properties(const QUrl& url) {
        QUrl reached;
        const QList<directory::Resource> found =
            multistatus("PROPFIND", url, "0", kPropfindBody, &reached);
        // Callers that still need the address of an earlier call must copy it before calling
        // again.
        m_address = reached;
        return ownEntry(found, reached);
    }

    // The address books directly inside a collection.
    QList<SeveralAddressBooks::Book> addressBooksIn(const QUrl& collection) {
        QUrl reached;
        const QList<directory::Resource> found =
            multistatus("PROPFIND", collection, "1", kPropfindBody, &reached);
        QList<SeveralAddressBooks::Book> books;
        for (const directory::Resource& resource : found) {
            // A depth 1 answer also lists the collection itself and members of other kinds; those
            // are dropped here.
            if (!resource.isAddressBook())
                continue;
            const QUrl url = reached.resolved(QUrl(resource.href));
            // The path serves as the name for a book without a display name, so that the user has
            // something to tell books apart by.
            books.append({url.toString(QUrl::RemoveUserInfo),
                          resource.displayName.isEmpty() ? url.path() : resource.displayName});
        }
        return books;
    }

    QList<SeveralAddressBooks::Book> addressBooksFromHome(const directory::Resource& principal,
                                                          const QUrl& base) {
        if (principal.addressBookHomeSet.isEmpty())
            return {};
        return addressBooksIn(base.resolved(QUrl(principal.addressBookHomeSet)));
    }

    // For an address that is not an address book: a principal's home set, a collection
    // holding address books, or, for the server's address, the user's principal found from
    // it or from /.well-known/carddav.
    QList<SeveralAddressBooks::Book> addressBooksFor(const directory::Resource& named) {
        // A copy, because the calls to properties further down overwrite m_address.
        const QUrl base = m_address;
        if (!named.addressBookHomeSet.isEmpty())
            return addressBooksFromHome(named, base);
        QList<SeveralAddressBooks::Book> books;
        if (named.isCollection())
            books = addressBooksIn(base);
        // The search goes on only from the root of the server. A deeper path without books returns
        // the empty list, and read then reports that path instead of quietly opening a book found
        // elsewhere.
        if (!books.isEmpty() || !(base.path().isEmpty() || base.path() == QStringLiteral("/")))
            return books;
        QString principal = named.currentUserPrincipal;
        QUrl principalBase = base;
        if (principal.isEmpty()) {
            QUrl wellKnown = base;
            wellKnown.setPath(QStringLiteral("/.well-known/carddav"));
            const directory::Resource context = properties(wellKnown);
            principal = context.currentUserPrincipal;
            // The well-known address usually redirects, and the principal's href is relative to
            // where that led, no longer to base.
            principalBase = m_address;
            // Some servers may lead straight to a book; with no principal named, that book is the
            // single result.
            if (principal.isEmpty() && context.isAddressBook())
                return {{m_address.toString(QUrl::RemoveUserInfo), context.displayName}};
        }
        if (principal.isEmpty())
            return {};
        const QUrl principalUrl = principalBase.resolved(QUrl(principal));
        return addressBooksFromHome(properties(principalUrl), principalUrl);
    }

    phonelist::ContactRows cardsOf(const QUrl& book) {
        QUrl reached;
        const QList<directory::Resource> found =
            multistatus("REPORT", book, "1", kQueryBody, &reached);
        phonelist::ContactRows people;
        for (const directory::Resource& resource : found) {
            // Entries without card data, such as one whose address-data was not reported with
            // status 200, add nobody.
            if (!resource.addressData)
                continue;
            phonelist::ContactRows rows;
            try {
                rows = phonelist::readVCards(resource.addressData->toUtf8());
            } catch (const phonelist::AddressBookError& e) {
                // Each card is parsed by itself, so the line number counts from the start of that
                // card, not of the server's answer.
                fail(QStringLiteral("the card %1 cannot be read, line %2: %3.")
                         .arg(resource.href)
                         .arg(e.line())
                         .arg(e.reason()));
            }
            // Tested before appending, so people does not grow past kMaxRows; a list of exactly
            // kMaxRows is still accepted.
            if (people.size() + rows.size() > phonelist::kMaxRows)
                fail(QStringLiteral("the address book holds more than the %1 people a sheet can "
                                    "hold. Nothing was changed.")
                         .arg(QLocale().toString(phonelist::kMaxRows)));
            people.append(rows);
        }
        return people;
    }

    const DirectoryLogin& m_login;
    const ReadOptions& m_options;
    const QUrl m_start;
    QUrl m_address; // the address named, after redirects
    QSslConfiguration m_tls;
    // Shared by the session's requests, which lets Qt reuse an open connection between them.
    QNetworkAccessManager m_network;
    bool m_cancelled = false;
};

} // namespace

phonelist::ContactRows readCardDav(const DirectoryLogin& login, const ReadOptions& options) {
    return CardDavSession(login, options).read();
}

} // namespace directory
