/*
 * Reads the people from an LDAP server: it parses the address, prepares a library handle, secures
 * the connection where needed, logs in, then fetches page after page until the server returns no
 * cookie. A session serves a single read, and its steps depend on their order, since the password
 * must not cross the network before TLS is up. Bind and search are sent asynchronously and their
 * answers collected in nextAnswer, which keeps the timeout and the cancel check in one place.
 * Failures are thrown, so a read that breaks off returns no rows, and the owning pointers release
 * the library's objects on the way out.
 */
#include "directory/LdapReader.h"

#include "directory/DirectoryError.h"
#include "directory/LdapMapping.h"
#include "directory/LdapUrl.h"
#include "phonelist/model/PhoneListTable.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QSslCertificate>
#include <QTcpSocket>

#include <ldap.h>

#include <memory>
#include <vector>

namespace directory {
namespace {

// The number of entries asked for per page: 1200 matches take three pages of 500, 500 and 200 when
// the server fills each one.
constexpr int kPageSize = 500;
// How often a wait for the server looks whether the user has cancelled.
constexpr int kPollMs = 100;
// Where Debian and most systems keep the trusted authorities.
const char* const kSystemCertificates = "/etc/ssl/certs";

// Unbinding closes the connection and also frees the handle, so nothing else may free it. It runs
// when the session is destroyed, after a thrown error too.
struct LdapFree {
    void operator()(LDAP* ld) const { ldap_unbind_ext_s(ld, nullptr, nullptr); }
};
struct MessageFree {
    void operator()(LDAPMessage* message) const { ldap_msgfree(message); }
};
struct ControlFree {
    void operator()(LDAPControl* control) const { ldap_control_free(control); }
};
// For the null-terminated array that ldap_parse_result allocates: this frees the array and every
// control in it, where ControlFree frees a single control.
struct ControlsFree {
    void operator()(LDAPControl** controls) const { ldap_controls_free(controls); }
};
using Connection = std::unique_ptr<LDAP, LdapFree>;
using Message = std::unique_ptr<LDAPMessage, MessageFree>;

// Splits milliseconds into whole seconds and the rest in microseconds: 1500 gives 1 s and 500000
// µs, and the 100 ms poll gives 0 s and 100000 µs.
timeval timevalOf(std::chrono::milliseconds duration) {
    timeval value{};
    value.tv_sec = long(duration.count() / 1000);
    value.tv_usec = long(duration.count() % 1000 * 1000);
    return value;
}

// The library allocates the text and the caller must free it, so it is copied into a QString
// first. The pointer stays null when there is no diagnostic, which gives an empty string.
QString diagnosticOf(LDAP* ld) {
    char* text = nullptr;
    ldap_get_option(ld, LDAP_OPT_DIAGNOSTIC_MESSAGE, &text);
    const QString message = QString::fromUtf8(text ? text : "").trimmed();
    ldap_memfree(text);
    return message;
}

// Goes by the wording of the diagnostic, because a code such as LDAP_SERVER_DOWN can stand for a
// failed handshake as well as for a dead network.
bool looksLikeTlsFailure(const QString& diagnostic) {
    const QString lower = diagnostic.toLower();
    return lower.contains(QStringLiteral("tls")) || lower.contains(QStringLiteral("certificate")) ||
           lower.contains(QStringLiteral("ssl"));
}

// Holds the target, login and options by reference, so all three must outlive the session. read()
// moves the collected people out, so a session is good for one call.
class LdapSession {
public:
    LdapSession(const LdapTarget& target, const DirectoryLogin& login, const ReadOptions& options)
        : m_target(target), m_login(login), m_options(options) {}

    phonelist::ContactRows read() {
        connect();
        if (!m_target.tlsFromStart && !m_target.loopback)
            startTls();
        bind();
        search();
        return std::move(m_people);
    }

private:
    [[noreturn]] void fail(const QString& what) const {
        throw DirectoryError(QStringLiteral("%1: %2").arg(m_target.server(), what));
    }

    // Whether something takes TCP connections at the server's port: when it does, a failed
    // TLS connection is the handshake's fault, not the network's.
    bool portAccepts() const {
        // Opens a separate connection just to test the port and drops it on return. It can wait
        // for the full timeout once more, on top of the wait that has already failed.
        QTcpSocket socket;
        socket.connectToHost(m_target.host, quint16(m_target.port));
        return socket.waitForConnected(int(m_options.timeout.count()));
    }

    [[noreturn]] void failTls(const QString& detail) const {
        fail(QStringLiteral("the secure connection failed%1. The server's certificate is not "
                            "trusted (name a CA certificate file for an internal authority), "
                            "does not name the server, or the server does not speak TLS.")
                 .arg(detail.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(detail)));
    }

    // A failure of the connection itself: no server, or no trusted TLS.
    [[noreturn]] void failConnection(int code) const {
        const QString diagnostic = diagnosticOf(m_ld.get());
        // The tests run from the surest cause to the vaguest. A timeout is reported as such, with
        // 30000 ms shown as 30 seconds. Next comes a diagnostic that speaks of TLS, and only then
        // is the port tried, which tells a server that answers wrongly from one that cannot be
        // reached.
        if (code == LDAP_TIMEOUT)
            fail(QStringLiteral("the server did not answer within %1 seconds.")
                     .arg(m_options.timeout.count() / 1000.0));
        const bool overTls = m_target.tlsFromStart || m_tlsStarted;
        if (overTls && looksLikeTlsFailure(diagnostic))
            failTls(diagnostic);
        if (portAccepts()) {
            if (overTls)
                failTls(diagnostic);
            fail(QStringLiteral("the server took the connection but sent no LDAP answer; is this "
                                "the address of an LDAP server?"));
        }
        fail(QStringLiteral("the server cannot be reached (%1).")
                 .arg(QString::fromUtf8(ldap_err2string(code))));
    }

    // Takes codes from the server's results and from the client library alike, and turns each into
    // a message. Every case ends in a call that throws, which is why none has a break; a new case
    // must do the same or it falls into the next.
    [[noreturn]] void failAnswer(int code) const {
        switch (code) {
        case LDAP_SERVER_DOWN:
        case LDAP_CONNECT_ERROR:
        case LDAP_TIMEOUT:
            failConnection(code);
        case LDAP_INVALID_CREDENTIALS:
            fail(m_login.user.isEmpty()
                     ? QStringLiteral("the server refused the anonymous login.")
                     : QStringLiteral("the server refused the user name or password of \"%1\".")
                           .arg(m_login.user));
        case LDAP_INAPPROPRIATE_AUTH:
        case LDAP_UNWILLING_TO_PERFORM:
        case LDAP_STRONG_AUTH_REQUIRED:
        case LDAP_INSUFFICIENT_ACCESS:
        case LDAP_CONFIDENTIALITY_REQUIRED:
            fail(QStringLiteral("the server refused to let %1 read the people (%2).")
                     .arg(m_login.user.isEmpty() ? QStringLiteral("an anonymous user")
                                                 : QStringLiteral("\"%1\"").arg(m_login.user),
                          QString::fromUtf8(ldap_err2string(code))));
        case LDAP_NO_SUCH_OBJECT:
            fail(QStringLiteral("the base DN \"%1\" does not exist.").arg(m_target.baseDn));
        case LDAP_INVALID_DN_SYNTAX:
            fail(QStringLiteral("\"%1\" is not a valid base DN.").arg(m_target.baseDn));
        case LDAP_FILTER_ERROR:
            fail(QStringLiteral("the filter \"%1\" is not valid.")
                     .arg(QString::fromUtf8(m_target.filter)));
        case LDAP_SIZELIMIT_EXCEEDED:
            // The count is of the rows kept so far; they are dropped with the session when the
            // exception leaves read().
            fail(QStringLiteral("the server stopped after %1 people at its size limit and does "
                                "not offer paged results; nothing was read.")
                     .arg(QLocale().toString(m_people.size())));
        case LDAP_DECODING_ERROR:
        case LDAP_PROTOCOL_ERROR:
            fail(QStringLiteral("the answer is not what an LDAP server sends (%1).")
                     .arg(QString::fromUtf8(ldap_err2string(code))));
        default:
            fail(QStringLiteral("the server answered: %1.")
                     .arg(QString::fromUtf8(ldap_err2string(code))));
        }
    }

    [[noreturn]] void failCaFile() const {
        fail(QStringLiteral("the CA certificate file \"%1\" cannot be read or holds no "
                            "certificate.")
                 .arg(m_login.caFile));
    }

    // The values passed in are mostly locals of connect(); the library copies them, so they need
    // not outlive the call.
    void setOption(int option, const void* value) {
        if (ldap_set_option(m_ld.get(), option, value) != LDAP_OPT_SUCCESS)
            fail(QStringLiteral("the LDAP client library refused option %1.").arg(option));
    }

    void connect() {
        LDAP* ld = nullptr;
        const QByteArray uri = m_target.server().toUtf8();
        // This only prepares the handle and contacts no server. An unreachable host or a bad
        // certificate therefore shows up later, in startTls() or in bind().
        if (ldap_initialize(&ld, uri.constData()) != LDAP_SUCCESS || !ld)
            fail(QStringLiteral("the address cannot be used."));
        // The handle is owned from here on, before the first option is set, because setOption()
        // may throw.
        m_ld.reset(ld);
        const int version = LDAP_VERSION3;
        setOption(LDAP_OPT_PROTOCOL_VERSION, &version);
        // The library then does not follow referrals to other servers by itself; searchPage()
        // passes over the references it receives.
        setOption(LDAP_OPT_REFERRALS, LDAP_OPT_OFF);
        const timeval timeout = timevalOf(m_options.timeout);
        // The first limit covers connecting. The second covers synchronous calls without a limit
        // of their own, here ldap_start_tls_s; nextAnswer() does its own timing.
        setOption(LDAP_OPT_NETWORK_TIMEOUT, &timeout);
        setOption(LDAP_OPT_TIMEOUT, &timeout);
        const int demand = LDAP_OPT_X_TLS_DEMAND;
        setOption(LDAP_OPT_X_TLS_REQUIRE_CERT, &demand);
        if (!m_login.caFile.isEmpty()) {
            // The certificates are loaded only as a test: an unreadable file or one without a
            // certificate gives an empty list, and so a clear message before the library tries the
            // file.
            if (QSslCertificate::fromPath(m_login.caFile).isEmpty())
                failCaFile();
            // The system's authorities stay trusted beside the one named.
            setOption(LDAP_OPT_X_TLS_CACERTDIR, kSystemCertificates);
            const QByteArray file = m_login.caFile.toLocal8Bit();
            setOption(LDAP_OPT_X_TLS_CACERTFILE, file.constData());
        }
        // The TLS options above take effect only when a new context is built from them, so this
        // must stay after the last of them. Zero asks for a client's context, not a server's.
        const int server = 0;
        if (ldap_set_option(m_ld.get(), LDAP_OPT_X_TLS_NEWCTX, &server) != LDAP_OPT_SUCCESS) {
            if (!m_login.caFile.isEmpty())
                failCaFile();
            fail(QStringLiteral("the LDAP client library cannot set up TLS."));
        }
    }

    // Returns only once the connection is encrypted; any other outcome throws, so read() cannot go
    // on to bind() in the clear.
    void startTls() {
        const int code = ldap_start_tls_s(m_ld.get(), nullptr, nullptr);
        if (code == LDAP_SUCCESS) {
            m_tlsStarted = true;
            return;
        }
        const QString diagnostic = diagnosticOf(m_ld.get());
        // Without a word about TLS in the diagnostic, a lost or silent server is treated as a
        // network fault. What is left after the next test is mainly a server that answered but
        // declined StartTLS.
        if ((code == LDAP_SERVER_DOWN || code == LDAP_TIMEOUT) && !looksLikeTlsFailure(diagnostic))
            failConnection(code);
        if (code == LDAP_SERVER_DOWN || code == LDAP_CONNECT_ERROR)
            failTls(diagnostic);
        fail(
            QStringLiteral("the server refused a secure connection (StartTLS: %1), so no "
                           "password or list was sent over the network in the clear.")
                .arg(diagnostic.isEmpty() ? QString::fromUtf8(ldap_err2string(code)) : diagnostic));
    }

    // The next answer to the operation, waiting no longer than the timeout between answers.
    Message nextAnswer(int messageId) {
        // The clock starts anew with each call, so the timeout limits the silence between two
        // answers and not the whole read; a long list may take far longer than 30 seconds.
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            if (m_options.cancelled && m_options.cancelled()) {
                // Tells the server to drop the operation while the handle still exists; the
                // exception then destroys the session.
                ldap_abandon_ext(m_ld.get(), messageId, nullptr, nullptr);
                throw ReadCancelled();
            }
            timeval poll = timevalOf(std::chrono::milliseconds(kPollMs));
            LDAPMessage* answer = nullptr;
            // Waits at most 100 ms, so a cancel is noticed soon. The result is the message type
            // when positive, an error when negative, and zero when nothing came, which leads to
            // another round until the timeout is used up.
            const int type = ldap_result(m_ld.get(), messageId, LDAP_MSG_ONE, &poll, &answer);
            if (type > 0)
                return Message(answer);
            if (type < 0) {
                // ldap_result itself reports only that it failed; the reason is read from the
                // handle, and LDAP_OTHER stands if that cannot be had.
                int code = LDAP_OTHER;
                ldap_get_option(m_ld.get(), LDAP_OPT_RESULT_CODE, &code);
                failAnswer(code);
            }
            if (waited.elapsed() >= m_options.timeout.count())
                failAnswer(LDAP_TIMEOUT);
        }
    }

    void bind() {
        // Checked before anything is sent: a server may answer such a bind with success, and the
        // user would then see an anonymous user's view of the directory without knowing it.
        if (!m_login.user.isEmpty() && m_login.password.isEmpty())
            fail(QStringLiteral("no password was given for \"%1\"; without a password the "
                                "server would take the login as anonymous.")
                     .arg(m_login.user));
        const QByteArray dn = m_login.user.toUtf8();
        QByteArray secret = m_login.password.toUtf8();
        berval credentials{ber_len_t(secret.size()), secret.data()};
        int messageId = 0;
        int code = ldap_sasl_bind(m_ld.get(), dn.isEmpty() ? nullptr : dn.constData(),
                                  LDAP_SASL_SIMPLE, &credentials, nullptr, nullptr, &messageId);
        // The request has been encoded by now, so this copy can be overwritten. It is done before
        // the code is checked, because failAnswer() throws and would skip it.
        secret.fill('\0');
        if (code != LDAP_SUCCESS)
            failAnswer(code);
        Message answer = nextAnswer(messageId);
        // Here code changes its meaning, from whether the request was sent to what the server
        // decided. The final 0 leaves the message to its owner; 1 would free it twice.
        if (ldap_parse_result(m_ld.get(), answer.get(), &code, nullptr, nullptr, nullptr, nullptr,
                              0) != LDAP_SUCCESS)
            failAnswer(LDAP_DECODING_ERROR);
        if (code == LDAP_INVALID_DN_SYNTAX)
            fail(QStringLiteral("\"%1\" is not a user name the server takes: give a DN "
                                "(cn=reader,dc=example,dc=org), or user@domain for Active "
                                "Directory.")
                     .arg(m_login.user));
        if (code != LDAP_SUCCESS)
            failAnswer(code);
    }

    // The library wants a null-terminated array of plain pointers. They point into the target's
    // list or the static default list, both of which outlive the search. Attributes named in the
    // address replace the default ones: with only cn and mail, a row gets a last name and an
    // e-mail.
    std::vector<char*> attributeList() const {
        const QList<QByteArray>& names =
            m_target.attributes.isEmpty() ? mappedLdapAttributes() : m_target.attributes;
        std::vector<char*> list;
        for (const QByteArray& name : names)
            list.push_back(const_cast<char*>(name.constData()));
        list.push_back(nullptr);
        return list;
    }

    void takeEntry(LDAPMessage* message) {
        LdapEntry entry;
        BerElement* position = nullptr;
        for (char* name = ldap_first_attribute(m_ld.get(), message, &position); name;
             name = ldap_next_attribute(m_ld.get(), message, position)) {
            berval** values = ldap_get_values_len(m_ld.get(), message, name);
            // Only the first value is kept, copied by its length before the values are freed. The
            // name is put in lower case because the mapping looks it up that way, however the
            // server spells it.
            if (values && values[0])
                entry.insert(QByteArray(name).toLower(),
                             QByteArray(values[0]->bv_val, int(values[0]->bv_len)));
            ldap_value_free_len(values);
            ldap_memfree(name);
        }
        // The 0 frees the cursor alone; the buffer it walks through belongs to the message.
        if (position)
            ber_free(position, 0);
        const phonelist::ContactRow row = contactOfEntry(entry);
        // Entries that give no contact are dropped before the limit is tested, so they do not
        // count towards it. Exactly kMaxRows people fit; one more ends the read instead of cutting
        // the list short.
        if (phonelist::isEmptyContact(row))
            return;
        if (m_people.size() >= phonelist::kMaxRows)
            fail(QStringLiteral("the directory holds more than the %1 people a sheet can hold. "
                                "Nothing was changed.")
                     .arg(QLocale().toString(phonelist::kMaxRows)));
        m_people.append(row);
    }

    // One page of the search; returns the cookie for the next page, empty after the last.
    QByteArray searchPage(const QByteArray& cookie) {
        berval cookieValue{ber_len_t(cookie.size()), const_cast<char*>(cookie.constData())};
        LDAPControl* page = nullptr;
        // The first page is asked for with no cookie, later ones with the cookie of the page
        // before. The 0 marks the control as not critical, so a server without paging may ignore
        // it and still answer, a case pageEnd() allows for.
        if (ldap_create_page_control(m_ld.get(), kPageSize,
                                     cookie.isEmpty() ? nullptr : &cookieValue, 0,
                                     &page) != LDAP_SUCCESS)
            fail(QStringLiteral("the LDAP client library cannot ask for paged results."));
        const std::unique_ptr<LDAPControl, ControlFree> pageControl(page);
        LDAPControl* controls[] = {page, nullptr};
        const QByteArray base = m_target.baseDn.toUtf8();
        std::vector<char*> attributes = attributeList();
        timeval limit = timevalOf(m_options.timeout);
        int messageId = 0;
        const int sent = ldap_search_ext(m_ld.get(), base.constData(), m_target.scope,
                                         m_target.filter.constData(), attributes.data(), 0,
                                         controls, nullptr, &limit, LDAP_NO_LIMIT, &messageId);
        if (sent != LDAP_SUCCESS)
            failAnswer(sent);
        // Entries arrive one message at a time, and the search result closes the page. References
        // and intermediate messages are passed over; any other type is a protocol error.
        for (;;) {
            Message answer = nextAnswer(messageId);
            const int type = ldap_msgtype(answer.get());
            if (type == LDAP_RES_SEARCH_ENTRY) {
                takeEntry(answer.get());
            } else if (type == LDAP_RES_SEARCH_RESULT) {
                return pageEnd(answer.get());
            } else if (type != LDAP_RES_SEARCH_REFERENCE && type != LDAP_RES_INTERMEDIATE) {
                failAnswer(LDAP_PROTOCOL_ERROR);
            }
        }
    }

    QByteArray pageEnd(LDAPMessage* result) {
        int code = LDAP_SUCCESS;
        LDAPControl** returned = nullptr;
        if (ldap_parse_result(m_ld.get(), result, &code, nullptr, nullptr, nullptr, &returned, 0) !=
            LDAP_SUCCESS)
            failAnswer(LDAP_DECODING_ERROR);
        // Owned before the code is tested, since failAnswer() throws. The raw pointer stays usable
        // below for as long as this owner lives.
        const std::unique_ptr<LDAPControl*, ControlsFree> controls(returned);
        if (code != LDAP_SUCCESS)
            failAnswer(code);
        LDAPControl* response = ldap_control_find(LDAP_CONTROL_PAGEDRESULTS, returned, nullptr);
        if (!response)
            return {}; // a server without paging sends all at once
        ber_int_t estimate = 0;
        berval next{0, nullptr};
        if (ldap_parse_pageresponse_control(m_ld.get(), response, &estimate, &next) != LDAP_SUCCESS)
            failAnswer(LDAP_DECODING_ERROR);
        // The cookie is copied by length, as it is opaque bytes, and the library's buffer is then
        // freed. An empty cookie marks the last page and ends the loop in search().
        const QByteArray cookie(next.bv_val, int(next.bv_len));
        ber_memfree(next.bv_val);
        return cookie;
    }

    void search() {
        QByteArray cookie;
        do {
            cookie = searchPage(cookie);
        } while (!cookie.isEmpty());
    }

    const LdapTarget& m_target;
    const DirectoryLogin& m_login;
    const ReadOptions& m_options;
    Connection m_ld;
    bool m_tlsStarted = false;
    phonelist::ContactRows m_people;
};

} // namespace

phonelist::ContactRows readLdap(const DirectoryLogin& login, const ReadOptions& options) {
    const LdapTarget target = parseLdapUrl(login.url);
    // The target is a named local because the session keeps a reference to it; the session itself
    // ends with this statement, which closes the connection.
    return LdapSession(target, login, options).read();
}

} // namespace directory
