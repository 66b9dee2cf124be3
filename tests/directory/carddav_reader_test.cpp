/*
 * Reads address books over CardDAV from real Radicale servers and checks the rows or the failure
 * message that results. A global environment starts one http and one https server and fills them
 * before the first test; the fixture lets no test run unless all of that worked. Logins are mostly
 * built by loginOf from the shared server's address, and directory::readDirectory does the
 * reading. Where a server must misbehave, the test sets up its own local peer: one that stays
 * silent, or one that sends a fixed answer.
 */
#include "tests/directory/ReaderChecks.h"
#include "tests/support/DirectoryServers.h"

#include "directory/DirectoryError.h"
#include "directory/DirectorySource.h"
#include "phonelist/addressbook/VCardReader.h"

#include <QElapsedTimer>
#include <QHostAddress>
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
using tests::RadicaleServer;

namespace {

// Large enough to tell a complete read from one that stops after a first portion.
constexpr int kBigCount = 300;

// alice has one address book of the twelve and a calendar; bob has two address books, of
// 300 people and of none; carol has nothing. A second server speaks https only, with the
// test's certificate. Each is started once for the program.
class CardDavServer : public ::testing::Environment {
public:
    void SetUp() override {
        server = std::make_unique<RadicaleServer>(
            QStringList{QStringLiteral("alice"), QStringLiteral("bob"), QStringLiteral("carol")});
        secure = std::make_unique<RadicaleServer>(QStringList{QStringLiteral("dora")}, true);
        // The chain stops at the first step that fails, so no cards are sent to a server that did
        // not start, and ready stays false for the fixture to report.
        ready = server->isRunning() &&
                server->putCards(QStringLiteral("alice"), QStringLiteral("people"),
                                 tests::twelvePeople()) &&
                server->makeCollection(QStringLiteral("alice"), QStringLiteral("calendar"), true) &&
                server->putCards(QStringLiteral("bob"), QStringLiteral("staff"),
                                 tests::numberedPeople(kBigCount)) &&
                server->makeCollection(QStringLiteral("bob"), QStringLiteral("empty")) &&
                server->makeCollection(QStringLiteral("carol"), QStringLiteral("calendar"), true) &&
                secure->isRunning() &&
                secure->putCards(QStringLiteral("dora"), QStringLiteral("people"),
                                 tests::twelvePeople());
    }
    void TearDown() override {
        server.reset();
        secure.reset();
    }
    // Static because googletest owns the environment object; the fixture and loginOf reach the
    // servers through the class name.
    static std::unique_ptr<RadicaleServer> server;
    static std::unique_ptr<RadicaleServer> secure; // https, dora with the twelve
    static bool ready;
};
std::unique_ptr<RadicaleServer> CardDavServer::server;
std::unique_ptr<RadicaleServer> CardDavServer::secure;
bool CardDavServer::ready = false;
// Initializing this constant registers the environment before main runs, which googletest needs in
// order to call SetUp ahead of the tests. Googletest takes ownership and deletes the object, so
// nothing here may.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new CardDavServer);

// Dereferences the shared server, so it can be called only from inside a test, not from a static
// initializer. The last field, the authority file, stays empty for plain http.
DirectoryLogin loginOf(const QString& user, const QString& path) {
    return {CardDavServer::server->url(path), user, RadicaleServer::passwordOf(user), {}};
}

class CardDavReader : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the tests need not check
        // the server again.
        ASSERT_TRUE(CardDavServer::ready) << CardDavServer::server->log().toStdString();
    }
    QString server() const { return CardDavServer::server->url(QString()); }
};

TEST_F(CardDavReader, ReadsTheTwelveExactlyAsTheirCardsSay) {
    const phonelist::ContactRows people = directory::readDirectory(
        loginOf(QStringLiteral("alice"), QStringLiteral("/alice/people/")), quick());
    EXPECT_EQ(people, expectedTwelve());
    // Each card went through the list's vCard reader: the rows are what it makes of the cards.
    const phonelist::ContactRows fromCards =
        phonelist::readVCards(tests::vCardsOf(tests::twelvePeople()));
    // Equal sizes plus the containment check below compare the two lists without regard to order:
    // the cards are in their own order, while the rows read are sorted.
    ASSERT_EQ(fromCards.size(), people.size());
    for (const phonelist::ContactRow& row : fromCards)
        EXPECT_TRUE(people.contains(row)) << row[0].toStdString();
}

TEST_F(CardDavReader, FindsTheOneAddressBookFromTheServersAddress) {
    // The server's root, the user's own folder and an empty path must all lead to the same book.
    // The calendar alice also has must not count as a second one.
    for (const char* path : {"/", "/alice/", ""}) {
        EXPECT_EQ(directory::readDirectory(
                      loginOf(QStringLiteral("alice"), QString::fromLatin1(path)), quick()),
                  expectedTwelve())
            << path;
    }
}

// With two books the reader must not pick one itself. It throws SeveralAddressBooks, which carries
// the addresses the user can choose from, the empty book included.
TEST_F(CardDavReader, ListsTheAddressBooksWhenThereAreSeveral) {
    try {
        directory::readDirectory(loginOf(QStringLiteral("bob"), QStringLiteral("/")), quick());
        // Reached only if the read returned normally, which would mean a book had been chosen
        // silently.
        ADD_FAILURE() << "no choice asked for";
    } catch (const directory::SeveralAddressBooks& several) {
        QStringList urls;
        for (const auto& book : several.books())
            urls.append(book.url);
        // Sorting makes the check independent of the order in which the server lists its books.
        urls.sort();
        EXPECT_EQ(urls, (QStringList{CardDavServer::server->url(QStringLiteral("/bob/empty/")),
                                     CardDavServer::server->url(QStringLiteral("/bob/staff/"))}));
        EXPECT_TRUE(
            several.message().startsWith(server() + QStringLiteral(" holds 2 address books")))
            << several.message().toStdString();
        EXPECT_TRUE(
            several.message().contains(CardDavServer::server->url(QStringLiteral("/bob/staff/"))));
    }
}

TEST_F(CardDavReader, ReadsAllOfALargeAddressBook) {
    const phonelist::ContactRows people = directory::readDirectory(
        loginOf(QStringLiteral("bob"), QStringLiteral("/bob/staff/")), quick());
    // Must be fatal: first() and last() below may not be called on an empty list.
    ASSERT_EQ(people.size(), kBigCount);
    EXPECT_EQ(people.first()[0], QStringLiteral("Person 00001"));
    EXPECT_EQ(people.last()[0], QStringLiteral("Person 00300"));
    // An address book without cards is a successful read with no rows, not a failure.
    EXPECT_TRUE(directory::readDirectory(
                    loginOf(QStringLiteral("bob"), QStringLiteral("/bob/empty/")), quick())
                    .isEmpty());
}

TEST_F(CardDavReader, TellsEachFailureNamingTheServer) {
    const QString alicePassword = RadicaleServer::passwordOf(QStringLiteral("alice"));
    struct Case {
        const char* what;
        DirectoryLogin login;
        QString says;
    };
    // Each case pairs a login with the part of the message that is particular to it. The wrong
    // password and the missing login must read differently, as must a path that does not exist and
    // one that exists but is a calendar. In the last case carol logs in correctly, so the refusal
    // has to be about access and not about her password.
    const Case cases[] = {
        {"wrong password",
         {CardDavServer::server->url(QStringLiteral("/alice/people/")),
          QStringLiteral("alice"),
          QStringLiteral("wrong"),
          {}},
         QStringLiteral("refused the user name or password of \"alice\"")},
        {"no login",
         {CardDavServer::server->url(QStringLiteral("/alice/people/")), {}, {}, {}},
         QStringLiteral("asks for a user name and password")},
        {"missing collection", loginOf(QStringLiteral("alice"), QStringLiteral("/alice/nothing/")),
         QStringLiteral("/alice/nothing/ does not exist")},
        {"a calendar", loginOf(QStringLiteral("alice"), QStringLiteral("/alice/calendar/")),
         QStringLiteral("/alice/calendar/ is not an address book")},
        {"a user without address books", loginOf(QStringLiteral("carol"), QStringLiteral("/")),
         QStringLiteral("is not an address book, and no address book was found")},
        {"someone else's", loginOf(QStringLiteral("carol"), QStringLiteral("/alice/people/")),
         QStringLiteral("does not let this user read /alice/people/")},
    };
    for (const Case& c : cases) {
        const QString message = failureOf(c.login);
        // Every message opens with the server's address, so a user with several directories can
        // tell which one failed.
        EXPECT_TRUE(message.startsWith(server() + QStringLiteral(": ")))
            << c.what << ": " << message.toStdString();
        EXPECT_TRUE(message.contains(c.says)) << c.what << ": " << message.toStdString();
    }
}

TEST_F(CardDavReader, ReadsOverHttpsWithTheNamedAuthorityAndRefusesAnUnknownCertificate) {
    RadicaleServer& secure = *CardDavServer::secure;
    DirectoryLogin login{secure.url(QStringLiteral("/dora/people/")),
                         QStringLiteral("dora"),
                         RadicaleServer::passwordOf(QStringLiteral("dora")),
                         {}};
    // The authority file is still empty here, so the test's certificate is unknown and the read
    // must stop at the secure connection. The same login succeeds below once caFile is set, which
    // shows the certificate was the only obstacle.
    const QString refused = failureOf(login);
    EXPECT_TRUE(refused.startsWith(secure.url(QString()) +
                                   QStringLiteral(": the secure connection failed")))
        << refused.toStdString();
    login.caFile = secure.caFile();
    EXPECT_EQ(directory::readDirectory(login, quick()), expectedTwelve());
}

// The expected message is about the missing https and not about reaching the host, so the refusal
// has to come before any connection is tried.
TEST_F(CardDavReader, SendsNoPasswordInTheClearToAnotherHost) {
    const QString message = failureOf({QStringLiteral("http://dav.example.org/people/"),
                                       QStringLiteral("alice"),
                                       QStringLiteral("pw"),
                                       {}});
    EXPECT_TRUE(message.startsWith(QStringLiteral("http://dav.example.org: a password is sent only "
                                                  "over https://")))
        << message.toStdString();
}

TEST_F(CardDavReader, TellsAnUnreachableServerAndOneThatDoesNotAnswer) {
    // With no listener on the port the connection is refused at once, a different failure from the
    // silent server below.
    const int closed = tests::freeLoopbackPort();
    const QString refused =
        failureOf({QStringLiteral("http://127.0.0.1:%1/").arg(closed), {}, {}, {}});
    EXPECT_TRUE(refused.startsWith(
        QStringLiteral("http://127.0.0.1:%1: the server cannot be reached").arg(closed)))
        << refused.toStdString();

    QTcpServer silent;
    // Port 0 lets the system choose a free one. The system completes incoming connections for a
    // listening socket even though the test never takes them up, so the reader connects, sends its
    // request and waits in vain.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    ReadOptions options;
    // Half a second keeps the test short, and appears in the message as "0.5 seconds".
    options.timeout = std::chrono::milliseconds(500);
    QElapsedTimer timer;
    timer.start();
    const QString silence = failureOf(
        {QStringLiteral("http://127.0.0.1:%1/").arg(silent.serverPort()), {}, {}, {}}, options);
    // Ten times the timeout: generous enough for a slow machine, yet it shows that the wait was
    // cut short.
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_TRUE(silence.contains(QStringLiteral("did not answer within 0.5 seconds")))
        << silence.toStdString();
}

TEST_F(CardDavReader, TellsAnAnswerThatIsNotWebDav) {
    struct Case {
        const char* what;
        QByteArray answer;
        QString says;
    };
    // 33 bytes long, so both answers that use it announce a Content-Length of 33 and arrive
    // complete; it is their content that must be refused.
    const QByteArray page = "<html><body>Welcome</body></html>";
    // The three answers fail at successive stages: the first has the wrong status, the second the
    // right status 207 but a body that is no multistatus, and the third no HTTP status line at
    // all. The literal of the third must hold no zero byte, since a QByteArray made from a char
    // pointer ends there.
    const Case cases[] = {
        {"a plain web page",
         "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
             QByteArray::number(page.size()) + "\r\nConnection: close\r\n\r\n" + page,
         QStringLiteral("answered HTTP 200 for /, not the WebDAV answer expected")},
        {"a multistatus that is not XML",
         "HTTP/1.1 207 Multi-Status\r\nContent-Type: text/html\r\nContent-Length: " +
             QByteArray::number(page.size()) + "\r\nConnection: close\r\n\r\n" + page,
         QStringLiteral("the answer is not a WebDAV multistatus for /")},
        {"no HTTP at all", "\x30\x0c\x02\x01\x01garbage", QStringLiteral("sent no HTTP answer")},
    };
    for (const Case& c : cases) {
        // A new peer for each case, alive until the end of the loop body and therefore throughout
        // the read.
        tests::FixedAnswerServer peer(c.answer);
        // Port 0 cannot be connected to, so going on would test an unreachable server instead of
        // the answer.
        ASSERT_NE(peer.port(), 0) << c.what;
        const QString message =
            failureOf({QStringLiteral("http://127.0.0.1:%1/").arg(peer.port()), {}, {}, {}});
        EXPECT_TRUE(message.startsWith(QStringLiteral("http://127.0.0.1:%1: ").arg(peer.port())))
            << c.what << ": " << message.toStdString();
        EXPECT_TRUE(message.contains(c.says)) << c.what << ": " << message.toStdString();
    }
}

// The reader must ask the cancelled callback while it waits, not only between answers, because
// this server never sends one. The outcome has its own exception type, so a caller can tell a
// cancelled read from a failed one.
TEST_F(CardDavReader, StopsWhenCancelled) {
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    ReadOptions options;
    QElapsedTimer timer;
    timer.start();
    // Turns true after 300 milliseconds, when the read is already under way. It captures the timer
    // by reference, so the timer must outlive the read and be started before it.
    options.cancelled = [&] { return timer.elapsed() > 300; };
    EXPECT_THROW(
        directory::readDirectory(
            {QStringLiteral("http://127.0.0.1:%1/").arg(silent.serverPort()), {}, {}, {}}, options),
        directory::ReadCancelled);
    EXPECT_LT(timer.elapsed(), 5000);
}

} // namespace
