/*
 * Reads people from LDAP servers into contact rows and checks both the rows and the wording of
 * each failure. A global test environment starts two slapd servers, which the fixture reaches
 * through static pointers and checks before each test. A test builds a login from a server's
 * address, passes it to readDirectory or failureOf, and compares what comes back. Servers that
 * stay silent or answer in another protocol are played by small local TCP servers inside the test
 * itself.
 */
#include "tests/directory/ReaderChecks.h"
#include "tests/support/DirectoryServers.h"

#include "directory/DirectoryError.h"
#include "directory/DirectorySource.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QHostInfo>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using directory::DirectoryError;
using directory::DirectoryLogin;
using directory::ReadOptions;
using tests::expectedTwelve;
using tests::failureOf;
using tests::quick;
using tests::SlapdServer;

namespace {

const QString kPeople = QStringLiteral("dc=people,dc=test");
const QString kBig = QStringLiteral("dc=big,dc=test");
// Three times the 500-entry limit, so a read that asked for everything in a single search could
// not return all of them.
constexpr int kBigCount = 1500;

// One slapd with TLS holding the twelve, one without TLS holding 1,500 behind a 500-entry
// limit: started once for the program.
class LdapServers : public ::testing::Environment {
public:
    // GoogleTest runs this once before the first test, so both servers are shared by the tests and
    // no test may change what they hold.
    void SetUp() override {
        secure = std::make_unique<SlapdServer>(
            QList<SlapdServer::Database>{{kPeople, tests::twelvePeople(), false}}, true);
        plain = std::make_unique<SlapdServer>(
            QList<SlapdServer::Database>{{kBig, tests::numberedPeople(kBigCount), true}}, false);
    }
    // Destroys both servers after the last test, while the program is still running normally,
    // instead of leaving them to static destruction.
    void TearDown() override {
        secure.reset();
        plain.reset();
    }
    // Static, because the fixtures have no pointer to the environment object. Both pointers are
    // null until SetUp has run and again after TearDown.
    static std::unique_ptr<SlapdServer> secure;
    static std::unique_ptr<SlapdServer> plain;
};
std::unique_ptr<SlapdServer> LdapServers::secure;
std::unique_ptr<SlapdServer> LdapServers::plain;
// Registers the environment during static initialisation, which is before RUN_ALL_TESTS starts.
// GoogleTest takes ownership of the object, so it must not be deleted here.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new LdapServers);

class LdapReader : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test talks to a
    // server that is not up. The server's log goes into the message to show why.
    void SetUp() override {
        ASSERT_TRUE(LdapServers::secure->isRunning()) << LdapServers::secure->log().toStdString();
        ASSERT_TRUE(LdapServers::plain->isRunning()) << LdapServers::plain->log().toStdString();
    }
    // Valid only between the environment's SetUp and TearDown, since the pointer is dereferenced
    // without a check.
    SlapdServer& secure() { return *LdapServers::secure; }
    SlapdServer& plain() { return *LdapServers::plain; }
};

TEST_F(LdapReader, ReadsTheTwelveExactlyAnonymouslyAndLoggedIn) {
    // The four fields are the address, the user's DN, the password and the CA file, in that order.
    // With user and password empty the read is anonymous, and it must give the same rows as the
    // admin's.
    const DirectoryLogin anonymous{secure().ldapUrl(kPeople), {}, {}, {}};
    EXPECT_EQ(directory::readDirectory(anonymous, quick()), expectedTwelve());
    const DirectoryLogin admin{secure().ldapUrl(kPeople),
                               secure().adminDn(kPeople),
                               QString::fromLatin1(SlapdServer::kAdminPassword),
                               {}};
    EXPECT_EQ(directory::readDirectory(admin, quick()), expectedTwelve());
}

TEST_F(LdapReader, ReadsAllPeopleBehindTheSizeLimitInPages) {
    const phonelist::ContactRows people =
        directory::readDirectory({plain().ldapUrl(kBig), {}, {}, {}}, quick());
    // Stops the test on a wrong count, because first(), last() and the index 700 below need the
    // rows to be there.
    ASSERT_EQ(people.size(), kBigCount);
    // Numbering starts at 1 while indexes start at 0, so index 0 holds person 00001, index 700
    // holds 00701 and index 1499 holds 01500. These checks fail if a page is lost, repeated or out
    // of order.
    EXPECT_EQ(people.first()[0], QStringLiteral("Person 00001"));
    EXPECT_EQ(people.last()[0], QStringLiteral("Person 01500"));
    EXPECT_EQ(people[700][5], QStringLiteral("020 7946 00701"));
}

// The parts of an LDAP address after the base are attributes, scope and filter, each led by a
// question mark. In the last read the attribute part is left empty, so only the scope changes, to
// the base entry itself.
TEST_F(LdapReader, ReadsWhatTheAddressAsksFor) {
    // One level below the base, only sn and mail, people whose mail is at example.org and
    // whose name begins with M.
    const QString url = secure().ldapUrl(kPeople) + QStringLiteral("?sn,mail?one?(sn=M*)");
    const phonelist::ContactRows people = directory::readDirectory({url, {}, {}, {}}, quick());
    ASSERT_EQ(people.size(), 2);
    QStringList mails;
    for (const phonelist::ContactRow& row : people) {
        // Column 0 is the surname and column 7 the mail. Columns whose attributes were not
        // requested must still exist in the row, as empty text.
        EXPECT_EQ(row[0], QStringLiteral("Müller"));
        EXPECT_EQ(row[1], QString()); // givenName was not asked for
        EXPECT_EQ(row[4], QString());
        mails.append(row[7]);
    }
    // Both people have the same surname, so the order between them is not relied on; sorting makes
    // the comparison independent of it.
    mails.sort();
    EXPECT_EQ(mails, (QStringList{"am@example.org", "jm@example.org"}));
    // The base alone holds no person.
    EXPECT_TRUE(directory::readDirectory(
                    {secure().ldapUrl(kPeople) + QStringLiteral("??base"), {}, {}, {}}, quick())
                    .isEmpty());
}

TEST_F(LdapReader, ReadsOverLdapsWithTheNamedAuthorityAndRefusesAnUnknownCertificate) {
    DirectoryLogin login{secure().ldapsUrl(kPeople), {}, {}, {}};
    // No CA file is named yet, so the server's certificate cannot be verified and the read has to
    // fail.
    const QString refused = failureOf(login);
    EXPECT_TRUE(refused.startsWith(QStringLiteral("ldaps://127.0.0.1:"))) << refused.toStdString();
    EXPECT_TRUE(refused.contains(QStringLiteral("secure connection failed")))
        << refused.toStdString();
    // Nothing but the CA file changes between the two attempts, so it alone decides whether the
    // connection is accepted.
    login.caFile = secure().caFile();
    EXPECT_EQ(directory::readDirectory(login, quick()), expectedTwelve());
}

// A host named otherwise than as a loopback address gets StartTLS: with the certificate
// trusted it reads, from a server without TLS it is refused before any login is sent.
TEST_F(LdapReader, UsesStartTlsForHostsThatAreNotLoopback) {
    // The test needs a name other than localhost that still leads to this machine's loopback
    // address, where the servers can be reached. The machine's own name serves where it resolves
    // that way.
    const QString name = QHostInfo::localHostName();
    const QList<QHostAddress> addresses = QHostInfo::fromName(name).addresses();
    // The emptiness check has to come first, since first() must not be called on an empty list.
    // GTEST_SKIP returns from the test, so nothing below runs on such a machine.
    if (addresses.isEmpty() || !addresses.first().isLoopback() ||
        name == QStringLiteral("localhost"))
        GTEST_SKIP() << "this machine's name is not a loopback address here";
    const QString secureUrl =
        QStringLiteral("ldap://%1:%2/%3").arg(name).arg(secure().ldapPort()).arg(kPeople);
    const QString untrusted = failureOf({secureUrl, {}, {}, {}});
    EXPECT_TRUE(untrusted.contains(QStringLiteral("the secure connection failed")))
        << untrusted.toStdString();
    EXPECT_EQ(directory::readDirectory({secureUrl, {}, {}, secure().caFile()}, quick()),
              expectedTwelve());

    const QString plainUrl =
        QStringLiteral("ldap://%1:%2/%3").arg(name).arg(plain().ldapPort()).arg(kBig);
    // The login carries the real admin name and password, so the refusal must come from the
    // missing TLS and not from bad credentials.
    const QString refused = failureOf(
        {plainUrl, plain().adminDn(kBig), QString::fromLatin1(SlapdServer::kAdminPassword), {}});
    EXPECT_TRUE(refused.startsWith(QStringLiteral("ldap://%1:").arg(name)))
        << refused.toStdString();
    EXPECT_TRUE(refused.contains(QStringLiteral("refused a secure connection")))
        << refused.toStdString();
}

TEST_F(LdapReader, TellsEachFailureNamingTheServer) {
    // Includes the closing colon and blank, so each message must begin with exactly this address
    // and go on to its own text.
    const QString server = QStringLiteral("ldap://127.0.0.1:%1: ").arg(secure().ldapPort());
    struct Case {
        const char* what;
        DirectoryLogin login;
        QString says;
    };
    // Each case breaks one part of a login that would otherwise work. /dev/null can be opened but
    // is empty, so it holds no certificate. A DN with an empty password needs its own error,
    // because LDAP servers may treat such a bind as anonymous. The bad filter lacks its closing
    // parenthesis, and its literal is split because two question marks followed by an opening
    // parenthesis form a trigraph.
    const Case cases[] = {
        {"wrong password",
         {secure().ldapUrl(kPeople), secure().adminDn(kPeople), QStringLiteral("wrong"), {}},
         QStringLiteral("refused the user name or password of \"cn=admin,dc=people,dc=test\"")},
        {"unknown user",
         {secure().ldapUrl(kPeople),
          QStringLiteral("cn=nobody,dc=people,dc=test"),
          QStringLiteral("x"),
          {}},
         QStringLiteral("refused the user name or password")},
        {"user name that is no DN",
         {secure().ldapUrl(kPeople), QStringLiteral("bob"), QStringLiteral("x"), {}},
         QStringLiteral("\"bob\" is not a user name the server takes")},
        {"a CA file that holds no certificate",
         {secure().ldapUrl(kPeople), {}, {}, QStringLiteral("/dev/null")},
         QStringLiteral("\"/dev/null\" cannot be read or holds no certificate")},
        {"user without password",
         {secure().ldapUrl(kPeople), secure().adminDn(kPeople), {}, {}},
         QStringLiteral("no password was given")},
        {"missing base",
         {secure().ldapUrl(QStringLiteral("ou=nowhere,dc=people,dc=test")), {}, {}, {}},
         QStringLiteral("the base DN \"ou=nowhere,dc=people,dc=test\" does not exist")},
        {"base outside the server",
         {secure().ldapUrl(QStringLiteral("dc=other,dc=test")), {}, {}, {}},
         QStringLiteral("does not exist")},
        {"bad filter",
         {secure().ldapUrl(kPeople) + QStringLiteral("???"
                                                     "(sn=x"),
          {},
          {},
          {}},
         QStringLiteral("the filter \"(sn=x\" is not valid")},
    };
    // The checks are non-fatal, so one wrong message does not hide the cases after it; the case's
    // name in the output tells which one failed.
    for (const Case& c : cases) {
        const QString message = failureOf(c.login);
        EXPECT_TRUE(message.contains(c.says)) << c.what << ": " << message.toStdString();
        EXPECT_TRUE(message.startsWith(server)) << c.what << ": " << message.toStdString();
    }
}

TEST_F(LdapReader, TellsAnUnreachableServerAndOneThatDoesNotAnswer) {
    // Nothing may listen on this port when the read connects, so the attempt fails at once instead
    // of running into the timeout.
    const int closed = tests::freeLoopbackPort();
    const QString unreachable =
        failureOf({QStringLiteral("ldap://127.0.0.1:%1/%2").arg(closed).arg(kPeople), {}, {}, {}});
    EXPECT_TRUE(unreachable.startsWith(QStringLiteral("ldap://127.0.0.1:%1: the server cannot be "
                                                      "reached")
                                           .arg(closed)))
        << unreachable.toStdString();

    // A port that takes the connection and never answers: the timeout ends the wait.
    QTcpServer silent;
    // Port 0 lets the system pick a free one. The system completes the connection for a listening
    // socket by itself, so the client gets connected although no event loop runs here and nothing
    // accepts it.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    ReadOptions options;
    // Shows up in the message as "0.5 seconds", so the two have to be changed together.
    options.timeout = std::chrono::milliseconds(500);
    QElapsedTimer timer;
    timer.start();
    const QString silence =
        failureOf({QStringLiteral("ldap://127.0.0.1:%1/%2").arg(silent.serverPort()).arg(kPeople),
                   {},
                   {},
                   {}},
                  options);
    // Ten times the timeout: loose enough for a busy machine, yet it still catches a read that
    // ignores the option.
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_TRUE(silence.contains(QStringLiteral("did not answer within 0.5 seconds")))
        << silence.toStdString();
}

// A web server at an LDAP address answers with HTTP, which is no LDAP message.
TEST_F(LdapReader, TellsAnAnswerThatIsNotLdap) {
    // An LDAP message is a BER sequence and starts with the byte 0x30, while this answer starts
    // with "H", 0x48, so the first byte already tells them apart.
    tests::FixedAnswerServer web("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
    // Port 0 would mean the server is not listening, and the read below would then fail for
    // another reason.
    ASSERT_NE(web.port(), 0);
    const QString message = failureOf(
        {QStringLiteral("ldap://127.0.0.1:%1/%2").arg(web.port()).arg(kPeople), {}, {}, {}});
    EXPECT_TRUE(message.startsWith(QStringLiteral("ldap://127.0.0.1:%1: ").arg(web.port())))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("sent no LDAP answer"))) << message.toStdString();
}

TEST_F(LdapReader, StopsWhenCancelled) {
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    ReadOptions options;
    QElapsedTimer timer;
    timer.start();
    // Turns true once 300 ms have passed. It holds the timer by reference, so the timer has to
    // outlive the read. As the server never answers, the reader has to call this while it waits,
    // not just between answers.
    options.cancelled = [&] { return timer.elapsed() > 300; };
    // Cancelling has an exception type of its own, so a caller can tell it from a failure that
    // needs a message.
    EXPECT_THROW(
        directory::readDirectory(
            {QStringLiteral("ldap://127.0.0.1:%1/%2").arg(silent.serverPort()).arg(kPeople),
             {},
             {},
             {}},
            options),
        directory::ReadCancelled);
    EXPECT_LT(timer.elapsed(), 5000);
}

} // namespace
