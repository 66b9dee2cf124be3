/*
 * Starts slapd, Radicale and a small Python listener as child processes and ends them again. The
 * two directory servers write their configuration and data into a temporary folder, then call
 * start() up to kStartAttempts times, with stop() after each failed try; start() succeeds once
 * waitForPort() gets a connection. The constructors block until this is settled and do not report
 * failure themselves, so a test should ask isRunning() before using the server. RadicaleServer is
 * also its own client: makeCollection() and putCards() both go through request().
 */
#include "tests/support/DirectoryServers.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHostInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <csignal>

#include <sys/prctl.h>

namespace tests {
namespace {

// A port found free can be taken by another process before the server binds it, so a failed start
// is repeated with fresh ports.
constexpr int kStartAttempts = 3;
constexpr int kReadyWaitMs = 10000;

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// Waits until something accepts connections on the port, or the process has ended.
bool waitForPort(QProcess& process, int port) {
    if (!process.waitForStarted(kReadyWaitMs))
        return false;
    // This counts only the pauses, so it allows 10000 / 20 = 500 tries; time spent connecting
    // comes on top.
    for (int waited = 0; waited < kReadyWaitMs; waited += 20) {
        if (process.state() != QProcess::Running)
            return false;
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
        if (socket.waitForConnected(200))
            return true;
        QThread::msleep(20);
    }
    return false;
}

// A server ends with the test program, even one that is killed.
void endWithTheTest(QProcess& process) {
    // The modifier runs in the child between fork and exec, and the setting survives the exec, so
    // it has to be installed before start(). Linux sends the signal when the thread that forked
    // the child ends, so a server should be created on a thread that outlives it.
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

void stop(QProcess& process) {
    if (process.state() == QProcess::NotRunning)
        return;
    // SIGTERM gives the server five seconds to close down by itself; only then is it killed.
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(2000);
    }
}

// Debian keeps slapd's backends as modules; a slapd built with them inside needs no line.
QByteArray moduleLines() {
    if (QFile::exists(QStringLiteral("/usr/lib/ldap/back_mdb.so")))
        return "modulepath /usr/lib/ldap\nmoduleload back_mdb\n";
    return {};
}

} // namespace

int freeLoopbackPort() {
    QTcpServer server;
    // Port 0 lets the system choose. The listener closes on return, which frees the port for the
    // server but also for anyone else. 0 as the result means that listening failed.
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    return server.serverPort();
}

void makeTestCertificate(const QString& folder) {
    // TLS clients match the address against subjectAltName, so the loopback address has to be
    // listed as an IP entry and the names as DNS entries.
    const QString names = QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost,DNS:%1")
                              .arg(QHostInfo::localHostName());
    QProcess openssl;
    // -nodes leaves the key without a passphrase, so that a server can load it with nobody there
    // to type one.
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                   "-nodes", "-days", "2", "-subj", "/CN=Brindlemark test server", "-addext", names,
                   "-keyout", folder + QStringLiteral("/key.pem"), "-out",
                   folder + QStringLiteral("/cert.pem")});
    openssl.waitForFinished(30000);
}

// ---- SlapdServer

SlapdServer::SlapdServer(const QList<Database>& databases, bool withTls) : m_withTls(withTls) {
    const QString root = m_dir.path();
    QByteArray config = "include /etc/ldap/schema/core.schema\n"
                        "include /etc/ldap/schema/cosine.schema\n"
                        "include /etc/ldap/schema/inetorgperson.schema\n";
    config += moduleLines();
    config += "pidfile " + (root + QStringLiteral("/slapd.pid")).toUtf8() + '\n';
    if (withTls) {
        makeTestCertificate(root);
        config += "TLSCertificateFile " + (root + QStringLiteral("/cert.pem")).toUtf8() + '\n';
        config += "TLSCertificateKeyFile " + (root + QStringLiteral("/key.pem")).toUtf8() + '\n';
    }
    // The entries are collected first and loaded later, because slapadd reads the same slapd.conf
    // and that is complete only after the last database has been added.
    QList<QPair<QString, QByteArray>> loads;
    for (int i = 0; i < databases.size(); ++i) {
        const Database& database = databases[i];
        const QString folder = root + QStringLiteral("/db%1").arg(i);
        QDir().mkpath(folder);
        // A "database" line opens a section and the directives after it belong to that database,
        // which is why the module, pidfile and TLS lines come earlier. The map may grow to
        // 268435456 bytes, or 256 MiB. dbnosync skips flushing to disk, which temporary data can
        // do without.
        config += "database mdb\nmaxsize 268435456\ndbnosync\n";
        config += "suffix \"" + database.suffix.toUtf8() + "\"\n";
        config += "rootdn \"" + adminDn(database.suffix).toUtf8() + "\"\n";
        config += "rootpw \"" + QByteArray(kAdminPassword) + "\"\n";
        config += "directory " + folder.toUtf8() + '\n';
        if (database.sizeLimit500)
            config += "sizelimit size.soft=500 size.hard=500 size.prtotal=unlimited\n";
        config += "access to * by * read\n";
        // Takes the value of the first part of the suffix: "dc=people,dc=test" gives "dc=people"
        // and then "people". The suffix therefore has to start with a dc, as the dcObject entry
        // must carry that same value.
        const QString dc =
            database.suffix.section(QLatin1Char(','), 0, 0).section(QLatin1Char('='), 1);
        // The suffix entry comes first because each later entry lies below it and needs its parent
        // to exist.
        QByteArray ldif = "dn: " + database.suffix.toUtf8() +
                          "\nobjectClass: dcObject\n"
                          "objectClass: organization\ndc: " +
                          dc.toUtf8() + "\no: " + dc.toUtf8() + "\n\n";
        // Entries that are no people, which the search must leave out.
        ldif += "dn: ou=groups," + database.suffix.toUtf8() +
                "\nobjectClass: organizationalUnit\nou: groups\n\n";
        ldif +=
            "dn: cn=printer," + database.suffix.toUtf8() + "\nobjectClass: device\ncn: printer\n\n";
        ldif += ldifOf(database.people, database.suffix);
        loads.append({database.suffix, ldif});
    }
    const QString configFile = root + QStringLiteral("/slapd.conf");
    writeFile(configFile, config);
    // slapadd fills the databases before the server starts, which takes a fraction of the
    // time adding them over the protocol would.
    for (int i = 0; i < loads.size(); ++i) {
        const QString ldifFile = root + QStringLiteral("/load%1.ldif").arg(i);
        writeFile(ldifFile, loads[i].second);
        QProcess slapadd;
        slapadd.setProcessChannelMode(QProcess::MergedChannels);
        // -b picks the database by its suffix, since one configuration holds several; -q does
        // fewer checks for a faster load.
        slapadd.start(QStringLiteral("/usr/sbin/slapadd"),
                      {"-q", "-f", configFile, "-b", loads[i].first, "-l", ldifFile});
        slapadd.waitForFinished(60000);
        // A failed load is only noted in the log and the server is still started, so log() is the
        // place to look when people are absent.
        if (slapadd.exitCode() != 0)
            m_log += QString::fromLocal8Bit(slapadd.readAll());
    }
    // The loop ends at the first successful start. After the last failure the process is stopped
    // too, so isRunning() is then false.
    for (int attempt = 0; attempt < kStartAttempts && !start(); ++attempt)
        stop(m_process);
}

bool SlapdServer::start() {
    // Ports are chosen anew on each attempt and passed on the command line, so slapd.conf can stay
    // as it was written.
    m_ldapPort = freeLoopbackPort();
    QString urls = QStringLiteral("ldap://127.0.0.1:%1/").arg(m_ldapPort);
    if (m_withTls) {
        m_ldapsPort = freeLoopbackPort();
        urls += QStringLiteral(" ldaps://127.0.0.1:%1/").arg(m_ldapsPort);
    }
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    endWithTheTest(m_process);
    // -d keeps it in the foreground, so that it ends with the test.
    m_process.start(QStringLiteral("/usr/sbin/slapd"),
                    {"-d", "0", "-f", m_dir.path() + QStringLiteral("/slapd.conf"), "-h", urls});
    // With TLS both listeners must answer before the server counts as ready.
    const bool ready =
        waitForPort(m_process, m_ldapPort) && (!m_withTls || waitForPort(m_process, m_ldapsPort));
    if (!ready)
        m_log += m_process.errorString() + QLatin1Char('\n') +
                 QString::fromLocal8Bit(m_process.readAll());
    return ready;
}

SlapdServer::~SlapdServer() {
    // This runs before the members are destroyed, so slapd has been stopped by the time m_dir
    // removes the folder holding its databases.
    stop(m_process);
}

bool SlapdServer::isRunning() const {
    return m_process.state() == QProcess::Running;
}

QString SlapdServer::ldapUrl(const QString& base) const {
    // The base is filled in last, so percent escapes in it are not mistaken for placeholders.
    return QStringLiteral("ldap://127.0.0.1:%1/%2").arg(m_ldapPort).arg(base);
}

QString SlapdServer::ldapsUrl(const QString& base) const {
    return QStringLiteral("ldaps://127.0.0.1:%1/%2").arg(m_ldapsPort).arg(base);
}

QString SlapdServer::caFile() const {
    // The certificate is self-signed and so serves as its own authority. The file is made only
    // when the server was created with TLS.
    return m_dir.path() + QStringLiteral("/cert.pem");
}

// ---- RadicaleServer

RadicaleServer::RadicaleServer(const QStringList& users, bool withTls)
    : m_users(users), m_withTls(withTls) {
    if (withTls)
        makeTestCertificate(m_dir.path());
    QByteArray passwords;
    // One line for each user in htpasswd form: "ann" becomes "ann:ann secret". The passwords are
    // in clear, which the "plain" encryption setting in start() relies on.
    for (const QString& user : users)
        passwords += (user + QLatin1Char(':') + passwordOf(user)).toUtf8() + '\n';
    writeFile(m_dir.path() + QStringLiteral("/users"), passwords);
    QDir().mkpath(m_dir.path() + QStringLiteral("/collections"));
    for (int attempt = 0; attempt < kStartAttempts && !start(); ++attempt)
        stop(m_process);
}

bool RadicaleServer::start() {
    // Radicale reads its port from the configuration, so the file is written again on every
    // attempt.
    m_port = freeLoopbackPort();
    const QByteArray root = m_dir.path().toUtf8();
    QByteArray tls;
    if (m_withTls)
        tls = "ssl = True\ncertificate = " + root + "/cert.pem\nkey = " + root + "/key.pem\n";
    // With owner_only rights a user reaches just the collections under their own name, so paths
    // have to begin with the user who logs in.
    const QByteArray config = "[server]\nhosts = 127.0.0.1:" + QByteArray::number(m_port) + "\n" +
                              tls + "[auth]\ntype = htpasswd\nhtpasswd_filename = " + root +
                              "/users\nhtpasswd_encryption = plain\ndelay = 0\n"
                              "[rights]\ntype = owner_only\n"
                              "[storage]\nfilesystem_folder = " +
                              root +
                              "/collections\n[web]\ntype = none\n[logging]\nlevel = warning\n";
    const QString configFile = m_dir.path() + QStringLiteral("/radicale.conf");
    writeFile(configFile, config);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    endWithTheTest(m_process);
    m_process.start(QStringLiteral("radicale"), {"--config", configFile});
    return waitForPort(m_process, m_port);
}

RadicaleServer::~RadicaleServer() {
    stop(m_process);
}

bool RadicaleServer::isRunning() const {
    return m_process.state() == QProcess::Running;
}

QString RadicaleServer::url(const QString& path) const {
    return QStringLiteral("%1://127.0.0.1:%2%3")
        .arg(m_withTls ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(m_port)
        .arg(path);
}

QString RadicaleServer::caFile() const {
    return m_dir.path() + QStringLiteral("/cert.pem");
}

QString RadicaleServer::log() const {
    // Reading takes the output out of the process, so each call returns only what arrived since
    // the one before. readAll() is not const, hence the cast.
    return QString::fromLocal8Bit(const_cast<QProcess&>(m_process).readAll());
}

int RadicaleServer::request(const QByteArray& method, const QString& user, const QString& path,
                            const QByteArray& contentType, const QByteArray& body) {
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(url(path)));
    // The credentials go out with the first request, without waiting for the server to ask for
    // them.
    request.setRawHeader("Authorization",
                         "Basic " +
                             (user + QLatin1Char(':') + passwordOf(user)).toUtf8().toBase64());
    request.setRawHeader("Content-Type", contentType);
    if (m_withTls) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        // The test certificate is added to the authorities of this one request; the default
        // configuration stays unchanged.
        tls.addCaCertificates(QSslCertificate::fromPath(caFile()));
        request.setSslConfiguration(tls);
    }
    QNetworkReply* reply = network.sendCustomRequest(request, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Waiting for a reply that has already finished would hang, because its finished signal would
    // not come again.
    if (!reply->isFinished())
        loop.exec();
    // Without an HTTP answer, as when the connection is refused, the attribute is unset and the
    // status becomes 0, which callers treat as failure.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    return status;
}

bool RadicaleServer::makeCollection(const QString& user, const QString& name, bool calendar) {
    const QByteArray type = calendar ? "<C:calendar/>" : "<CR:addressbook/>";
    // The name goes into the XML and the path as it stands, so it must not contain characters such
    // as & or <.
    const QByteArray body =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
        "<D:mkcol xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\" "
        "xmlns:CR=\"urn:ietf:params:xml:ns:carddav\"><D:set><D:prop><D:resourcetype>"
        "<D:collection/>" +
        type + "</D:resourcetype><D:displayname>" + name.toUtf8() +
        "</D:displayname></D:prop></D:set></D:mkcol>";
    const int status = request("MKCOL", user, QStringLiteral("/%1/%2/").arg(user, name),
                               "application/xml; charset=utf-8", body);
    return status == 201;
}

bool RadicaleServer::putCards(const QString& user, const QString& name,
                              const QList<DirectoryPerson>& people) {
    // Radicale takes a whole address book in one PUT on the collection.
    const int status = request("PUT", user, QStringLiteral("/%1/%2/").arg(user, name),
                               "text/vcard; charset=utf-8", vCardsOf(people));
    // 201 stands for created and 204 for done with no content to return; either means success.
    return status == 201 || status == 204;
}

// ---- FixedAnswerServer

namespace {

// The script binds port 0 and prints the port it got, flushed at once because the constructor
// waits for that line. It serves one peer at a time. A peer that stays connected and sends nothing
// for two seconds runs into the timeout and is closed without an answer.
const char* const kFixedAnswerScript = R"(
import socket, sys
answer = bytes.fromhex(sys.argv[1])
listener = socket.socket()
listener.bind(("127.0.0.1", 0))
listener.listen(8)
print(listener.getsockname()[1], flush=True)
while True:
    peer, _ = listener.accept()
    peer.settimeout(2)
    try:
        peer.recv(65536)
        peer.sendall(answer)
    except OSError:
        pass
    peer.close()
)";

} // namespace

FixedAnswerServer::FixedAnswerServer(const QByteArray& answer) {
    endWithTheTest(m_process);
    // Hex lets the answer hold any bytes, even zeros, which a command-line argument cannot carry.
    m_process.start(QStringLiteral("python3"), {"-c", QString::fromLatin1(kFixedAnswerScript),
                                                QString::fromLatin1(answer.toHex())});
    // The port stays 0 when Python does not start or prints nothing in time.
    if (m_process.waitForStarted(kReadyWaitMs) && m_process.waitForReadyRead(kReadyWaitMs))
        m_port = m_process.readLine().trimmed().toInt();
}

FixedAnswerServer::~FixedAnswerServer() {
    stop(m_process);
}

} // namespace tests
