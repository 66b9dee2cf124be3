#pragma once

#include "tests/support/DirectoryPeople.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// Real directory servers for the tests, each started on free loopback ports with a
// configuration of its own in a temporary folder, and stopped when the object goes.
namespace tests {

// A free TCP port on 127.0.0.1 at the time of asking.
int freeLoopbackPort();

// A self-signed certificate for 127.0.0.1, "localhost" and this machine's name, made with
// openssl in `folder`: cert.pem and key.pem.
void makeTestCertificate(const QString& folder);

// slapd with mdb databases. Each database is readable by anyone and writable by its
// administrator, "cn=admin,<suffix>" with the password kAdminPassword.
class SlapdServer {
public:
    static constexpr const char* kAdminPassword = "admin secret";

    struct Database {
        QString suffix; // "dc=people,dc=test"
        QList<DirectoryPerson> people;
        bool sizeLimit500 = false; // plain searches stop at 500 entries, paged ones do not
    };

    // With TLS, it also listens for ldaps:// and offers StartTLS, with the test certificate.
    SlapdServer(const QList<Database>& databases, bool withTls);
    ~SlapdServer();

    bool isRunning() const;
    QString ldapUrl(const QString& base) const;  // ldap://127.0.0.1:PORT/base
    QString ldapsUrl(const QString& base) const; // ldaps://127.0.0.1:PORT/base
    int ldapPort() const { return m_ldapPort; }
    QString caFile() const; // the test certificate, to trust it
    QString adminDn(const QString& suffix) const { return QStringLiteral("cn=admin,") + suffix; }
    // What slapd or slapadd said when something failed.
    QString log() const { return m_log; }

private:
    bool start();

    QTemporaryDir m_dir;
    bool m_withTls;
    int m_ldapPort = 0;
    int m_ldapsPort = 0;
    QProcess m_process;
    QString m_log;
};

// Radicale 3 with plain htpasswd users (each user's password is "<name> secret"), storage in
// the temporary folder, on a free port; with TLS, over https with the test certificate.
class RadicaleServer {
public:
    explicit RadicaleServer(const QStringList& users, bool withTls = false);
    ~RadicaleServer();

    bool isRunning() const;
    QString url(const QString& path = QStringLiteral("/")) const;
    static QString passwordOf(const QString& user) { return user + QStringLiteral(" secret"); }

    // Creates an address book (or, with `calendar`, a calendar) at /user/name/; true on success.
    bool makeCollection(const QString& user, const QString& name, bool calendar = false);
    // Puts all the cards into the address book at once; true on success.
    bool putCards(const QString& user, const QString& name, const QList<DirectoryPerson>& people);
    QString log() const;
    QString caFile() const; // the test certificate, to trust it

private:
    bool start();
    int request(const QByteArray& method, const QString& user, const QString& path,
                const QByteArray& contentType, const QByteArray& body);

    QTemporaryDir m_dir;
    QStringList m_users;
    bool m_withTls;
    int m_port = 0;
    QProcess m_process;
};

// A peer that answers every connection with the same bytes, whatever it was sent, then hangs
// up: what a client meets when an address leads to some other kind of server. It runs as a
// process of its own, so that a client blocked in its read does not hold it up.
class FixedAnswerServer {
public:
    explicit FixedAnswerServer(const QByteArray& answer);
    ~FixedAnswerServer();
    int port() const { return m_port; }

private:
    QProcess m_process;
    int m_port = 0;
};

} // namespace tests
