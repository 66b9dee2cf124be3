/*
 * Drives the main window's directory import and refresh through their menu actions and checks the
 * list, the undo stack, the stored settings and the dialogs shown. A global environment starts the
 * servers and loads twelve people into each before the first test runs. A test seeds the store,
 * starts the window, queues the scripted answers and only then triggers the command, because the
 * dialogs are answered while the action is still being handled. What the dialogs were given is
 * recorded in `dialogs` and compared afterwards. The last test builds the login dialog directly
 * and needs neither the window nor a server.
 */
#include "ui/main/MainWindow.h"

#include "core/SettingsStore.h"
#include "directory/DirectoryError.h"
#include "phonelist/model/PhoneList.h"
#include "phonelist/model/PhoneListTable.h"
#include "phonelist/store/BackgroundStoreWriter.h"
#include "phonelist/store/PhoneListStore.h"
#include "tests/support/DirectoryServers.h"
#include "tests/support/FileContents.h"
#include "tests/support/RequiredChild.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/MainWindowUnderTest.h"
#include "tests/ui/StoredRows.h"
#include "ui/dialogs/DirectoryLoginDialog.h"
#include "ui/main/DirectoryCommands.h"
#include "ui/main/GenerationProgressWindow.h"
#include "workbook/automation/Engine.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <memory>


// "Import from Directory..." and "Refresh from Directory" of the main window, against a real
// slapd and a real Radicale started once for the program, answered through the scripted seam.
namespace {

// Both the suffix of the slapd database and the path of the addresses the tests read, so the two
// have to stay the same text.
const QString kBase = QStringLiteral("dc=people,dc=test");
// The last names in the order an import yields them: accents and case don't count, so "Ångström"
// leads and "Ōtsuka" follows "Østergaard" (t after s). "Müller" stands at indexes 4 and 5 for two
// different people. A change to the people the servers are loaded with has to be matched here.
const QStringList kTwelveSorted = {"Ångström",   "Çelik",  "Dvořák", "Łukasiewicz",
                                   "Müller",     "Müller", "Nguyễn", "O'Brien",
                                   "Østergaard", "Ōtsuka", "Šimić",  "Zoë"};

// Holds the servers in static members, so that the tests reach them without a pointer to the
// environment object, which googletest owns.
class Servers : public ::testing::Environment {
public:
    void SetUp() override {
        slapd = std::make_unique<tests::SlapdServer>(
            QList<tests::SlapdServer::Database>{{kBase, tests::twelvePeople(), false}}, false);
        radicale = std::make_unique<tests::RadicaleServer>(QStringList{QStringLiteral("bob")});
        // The && chain stops at the first failure, so no cards are sent unless both servers run.
        // Bob ends up with two books, "one" with the twelve people and "two" without any; the test
        // that picks a book depends on there being exactly two.
        ready = slapd->isRunning() && radicale->isRunning() &&
                radicale->putCards(QStringLiteral("bob"), QStringLiteral("one"),
                                   tests::twelvePeople()) &&
                radicale->makeCollection(QStringLiteral("bob"), QStringLiteral("two"));
    }
    void TearDown() override {
        // Destroys the servers while the test program is still in order, instead of leaving them
        // to the destruction of statics at exit.
        slapd.reset();
        radicale.reset();
    }
    static std::unique_ptr<tests::SlapdServer> slapd;
    static std::unique_ptr<tests::RadicaleServer> radicale;
    static bool ready;
};
std::unique_ptr<tests::SlapdServer> Servers::slapd;
std::unique_ptr<tests::RadicaleServer> Servers::radicale;
bool Servers::ready = false;
// The constant exists so that the registration runs during static initialisation, ahead of
// RUN_ALL_TESTS. googletest takes ownership of the object, hence a `new` without a delete.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new Servers);

// Combines a googletest fixture with the window harness, from which the window, the list, the
// store and the scripted dialogs come. Nothing is started in SetUp: each test calls
// startWithRows() itself, after any settings it wants the window to find.
class DirectoryCommandsTest : public ::testing::Test, public tests::MainWindowUnderTest {
protected:
    void SetUp() override {
        makePreview = [] { return nullptr; };
        // A fatal failure in SetUp keeps the test body from running, so a server that did not
        // start shows up here and not as a puzzling dialog text later.
        ASSERT_TRUE(Servers::ready);
    }

    // The rows go into the store first, because the window is expected to show what it finds there
    // when it starts.
    void startWithRows(const QVector<QStringList>& rows) {
        tests::storeRows(env.store(), rows);
        start();
    }
    // Runs the command synchronously: when this returns, the dialogs have been answered and the
    // list can be checked. Answers must therefore be queued before the call. The ASSERT leaves
    // only this helper, not the calling test.
    void trigger(const QString& text) {
        QAction* action = tests::menuItem(tests::requiredChild<QMenu>(*form, "FileMenu"), text);
        ASSERT_NE(action, nullptr) << text.toStdString();
        action->trigger();
    }
    // Copies the list's current texts, kColumnCount to a row. A cell without a value becomes an
    // empty string, so it compares equal to "" in an expected row.
    QVector<QStringList> rows() {
        QVector<QStringList> all;
        for (int r = 0; r < list.table().RecordCount(); ++r) {
            QStringList texts;
            for (int c = 0; c < phonelist::kColumnCount; ++c)
                texts << list.table().ValueAt(r, c).value_or(QString());
            all.append(texts);
        }
        return all;
    }
    QStringList lastNames() {
        QStringList names;
        for (const QStringList& row : rows())
            names.append(row[0]);
        return names;
    }
    QString password() const { return QString::fromLatin1(tests::SlapdServer::kAdminPassword); }
};

TEST_F(DirectoryCommandsTest, TheMenuOffersBothCommandsWithShortcuts) {
    startWithRows({{"Abbott"}});
    QAction* import = tests::menuItem(tests::requiredChild<QMenu>(*form, "FileMenu"),
                                      QStringLiteral("Import from Directory..."));
    QAction* refresh = tests::menuItem(tests::requiredChild<QMenu>(*form, "FileMenu"),
                                       QStringLiteral("Refresh from Directory"));
    ASSERT_TRUE(import && refresh);
    // Import only has to have some shortcut, while refresh is pinned to F5.
    EXPECT_FALSE(import->shortcut().isEmpty());
    EXPECT_EQ(refresh->shortcut(), QKeySequence(Qt::Key_F5));
}

TEST_F(DirectoryCommandsTest, ImportAddsThePeopleAsOneStepAndRemembersNoPassword) {
    startWithRows({{"Abbott", "Ann", "Bo and Cy"}});
    // This is the answer the scripted dialog gives, with the fourth value standing for the ticked
    // "remember" box and the last for the CA file, here none.
    dialogs.loginNext(core::DirectoryLogin{
        Servers::slapd->ldapUrl(kBase), Servers::slapd->adminDn(kBase), password(), true, {}});
    dialogs.previewNext(core::ImportAnswer::AddBelow);
    trigger(QStringLiteral("Import from Directory..."));
    ASSERT_EQ(dialogs.logins.size(), 1u);
    EXPECT_EQ(dialogs.logins[0], core::DirectoryLogin{}) << "nothing remembered yet";
    // The same preview as a file's, with no columns of a file to map.
    ASSERT_EQ(dialogs.importPreviews.size(), 1u);
    const auto& preview = dialogs.importPreviews[0];
    EXPECT_TRUE(preview.summary.startsWith(QStringLiteral("12 contacts were found in "
                                                          "ldap://127.0.0.1:")))
        << preview.summary.toStdString();
    EXPECT_TRUE(preview.sourceColumns.isEmpty());
    ASSERT_EQ(preview.rows.size(), 12);
    EXPECT_EQ(preview.rows[0][0], kTwelveSorted[0]);
    // The address names a single directory, so the user is not asked to choose between books.
    EXPECT_TRUE(dialogs.choices.empty());
    EXPECT_EQ(lastNames(), QStringList{"Abbott"} + kTwelveSorted);
    EXPECT_EQ(rows()[0][2], QStringLiteral("Bo and Cy"));

    // The address and the user are kept; the password is nowhere in the store.
    EXPECT_EQ(env.store().getSetting(ui::DirectoryCommands::kUrlKey),
              Servers::slapd->ldapUrl(kBase));
    EXPECT_EQ(env.store().getSetting(ui::DirectoryCommands::kUserKey),
              Servers::slapd->adminDn(kBase));
    EXPECT_EQ(env.store().getSetting(ui::DirectoryCommands::kCaFileKey), QString());
    // The file is read only after the window has closed, so anything written on closing is covered
    // too. The password is searched for both as plain text and in Base64, since a merely encoded
    // copy would also count as stored.
    form->close();
    const QByteArray stored = tests::readFile(env.settingsFile());
    EXPECT_FALSE(stored.contains(password().toUtf8()));
    EXPECT_FALSE(stored.contains(password().toUtf8().toBase64()));

    // Closing has not destroyed the window object, so its undo stack can still be reached. A
    // single undo has to remove all twelve rows.
    tests::requiredChild<QUndoStack>(*form, "UndoStack")->undo();
    EXPECT_EQ(lastNames(), QStringList{"Abbott"}) << "one undo step";
}

TEST_F(DirectoryCommandsTest, TheNextDialogIsFilledInAndUntickingForgetsTheDirectory) {
    startWithRows({{"Abbott"}});
    const core::DirectoryLogin login{
        Servers::slapd->ldapUrl(kBase), Servers::slapd->adminDn(kBase), password(), true, {}};
    dialogs.loginNext(login);
    // Cancelling the preview leaves the list alone, but the directory was read successfully, so
    // the login is still offered in the next dialog, password included.
    dialogs.previewNext(core::ImportAnswer::Cancel);
    trigger(QStringLiteral("Import from Directory..."));
    EXPECT_EQ(lastNames(), QStringList{"Abbott"});
    // The same login with only the "remember" value turned off. The import itself still goes
    // through and replaces the list, while the address and user saved by the first round are
    // cleared from the store.
    dialogs.loginNext(core::DirectoryLogin{login.url, login.user, login.password, false, {}});
    dialogs.previewNext(core::ImportAnswer::Replace);
    trigger(QStringLiteral("Import from Directory..."));
    ASSERT_EQ(dialogs.logins.size(), 2u);
    // The password typed is kept for this session only.
    EXPECT_EQ(dialogs.logins[1], login);
    EXPECT_EQ(lastNames(), kTwelveSorted);
    EXPECT_EQ(env.store().getSetting(ui::DirectoryCommands::kUrlKey), QString());
    EXPECT_EQ(env.store().getSetting(ui::DirectoryCommands::kUserKey), QString());
}

// The CA file goes to the reader, both kinds, and is remembered with the directory.
TEST_F(DirectoryCommandsTest, TheCaFileIsRememberedWithTheDirectoryAndUsed) {
    startWithRows({{"Abbott"}});
    const QString bobPassword = tests::RadicaleServer::passwordOf(QStringLiteral("bob"));
    // A file that holds no certificate: that it is used shows in the failure.
    for (const QString& url :
         {Servers::radicale->url(QStringLiteral("/bob/one/")), Servers::slapd->ldapUrl(kBase)}) {
        // The settings file serves as a file that exists but is no certificate. Bob's login goes
        // to slapd as well; it doesn't matter whether slapd would accept it, as the expected
        // message is about the CA file.
        dialogs.loginNext(core::DirectoryLogin{url, QStringLiteral("bob"), bobPassword, true,
                                               env.settingsFile()});
        trigger(QStringLiteral("Import from Directory..."));
        ASSERT_FALSE(dialogs.boxes.empty());
        EXPECT_TRUE(dialogs.boxes.back().text.contains(
            QStringLiteral("\"%1\" cannot be read or holds no certificate")
                .arg(env.settingsFile())))
            << dialogs.boxes.back().text.toStdString();
    }

    QTemporaryDir folder;
    tests::makeTestCertificate(folder.path());
    const QString caFile = folder.filePath(QStringLiteral("cert.pem"));
    // With a real certificate file the import succeeds, here anonymously, with user and password
    // left empty. Only now is the path expected in the store.
    dialogs.loginNext(core::DirectoryLogin{Servers::slapd->ldapUrl(kBase), {}, {}, true, caFile});
    dialogs.previewNext(core::ImportAnswer::Replace);
    trigger(QStringLiteral("Import from Directory..."));
    EXPECT_EQ(lastNames(), kTwelveSorted);
    EXPECT_EQ(env.store().getSetting(ui::DirectoryCommands::kCaFileKey), caFile);
    // No value stands for a cancelled dialog; it is opened just to see what it is filled with. Two
    // logins from the loop, one from the successful import and this one make four, so it is at
    // index 3.
    dialogs.loginNext(std::nullopt);
    trigger(QStringLiteral("Import from Directory..."));
    ASSERT_EQ(dialogs.logins.size(), 4u);
    EXPECT_EQ(dialogs.logins[3].caFile, caFile) << "the next dialog shows it";
}

// A person the list holds already (the same name, a number however spaced) is marked and
// skipped unless the user unticks "Skip contacts already in the list".
TEST_F(DirectoryCommandsTest, PeopleAlreadyInTheListAreMarkedAndSkipped) {
    // Shares name and number with one of the twelve. The other Müller has a different first name
    // and must not be marked, which shows that the last name alone is not enough for a match.
    startWithRows({{"Müller", "Jürgen", "Kids", "", "", "089-654321"}});
    const core::DirectoryLogin login{Servers::slapd->ldapUrl(kBase), {}, {}, false, {}};
    dialogs.loginNext(login);
    dialogs.previewNext(core::ImportAnswer::AddBelow);
    trigger(QStringLiteral("Import from Directory..."));
    ASSERT_EQ(dialogs.importPreviews.size(), 1u);
    const auto& preview = dialogs.importPreviews[0];
    EXPECT_TRUE(preview.summary.endsWith(QStringLiteral("1 of them is already in the list.")))
        << preview.summary.toStdString();
    ASSERT_EQ(preview.inList.size(), 12);
    for (int i = 0; i < preview.inList.size(); ++i)
        EXPECT_EQ(preview.inList[i], preview.rows[i][1] == QStringLiteral("Jürgen")) << i;
    QStringList others = kTwelveSorted;
    // Takes out one of the two Müllers. Indexes 4 and 5 hold the same text, so removing either
    // gives the same eleven names, which then follow the row already in the list.
    others.removeAt(5);
    EXPECT_EQ(lastNames(), QStringList{"Müller"} + others);
    EXPECT_EQ(rows()[0][2], QStringLiteral("Kids")) << "the row in the list stays as it was";

    // Takes the first import back, so that the next one again starts from the single row.
    tests::requiredChild<QUndoStack>(*form, "UndoStack")->undo();
    dialogs.loginNext(login);
    // The second argument unticks the skipping, so the person already present is added once more:
    // 1 + 12 = 13 rows.
    dialogs.previewNext(core::ImportAnswer::AddBelow, false);
    trigger(QStringLiteral("Import from Directory..."));
    EXPECT_EQ(lastNames(), QStringList{"Müller"} + kTwelveSorted);

    // With every one of them in the list, nothing is added and the box says why.
    dialogs.loginNext(login);
    dialogs.previewNext(core::ImportAnswer::AddBelow);
    trigger(QStringLiteral("Import from Directory..."));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].caption, QStringLiteral("Import from Directory"));
    EXPECT_TRUE(dialogs.boxes[0].text.contains(QStringLiteral("is already in the list")))
        << dialogs.boxes[0].text.toStdString();
    EXPECT_EQ(lastNames(), QStringList{"Müller"} + kTwelveSorted);
    // The first import was undone, and QUndoStack drops undone steps when a new one is pushed, so
    // the second import is the only step left. The third added nothing and must not have pushed an
    // empty step.
    EXPECT_EQ(tests::requiredChild<QUndoStack>(*form, "UndoStack")->count(), 1);
}

TEST_F(DirectoryCommandsTest, AFailureIsToldAndChangesNothing) {
    startWithRows({{"Abbott"}});
    dialogs.loginNext(core::DirectoryLogin{Servers::slapd->ldapUrl(kBase),
                                           Servers::slapd->adminDn(kBase),
                                           QStringLiteral("wrong"),
                                           true,
                                           {}});
    trigger(QStringLiteral("Import from Directory..."));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(dialogs.boxes[0].text.contains(QStringLiteral("refused the user name or password")))
        << dialogs.boxes[0].text.toStdString();
    EXPECT_TRUE(dialogs.boxes[0].text.endsWith(QStringLiteral("Nothing was changed.")));
    EXPECT_EQ(dialogs.boxes[0].style, int(core::Exclamation));
    EXPECT_EQ(lastNames(), QStringList{"Abbott"});
    // A failed read must not leave even an empty undo step behind.
    EXPECT_EQ(tests::requiredChild<QUndoStack>(*form, "UndoStack")->count(), 0);
    EXPECT_EQ(env.store().getSetting(ui::DirectoryCommands::kUrlKey), QString())
        << "an address that could not be read is not remembered";
}

TEST_F(DirectoryCommandsTest, SeveralAddressBooksLetTheUserPick) {
    startWithRows({{"Abbott"}});
    const core::DirectoryLogin login{Servers::radicale->url(QStringLiteral("/")),
                                     QStringLiteral("bob"),
                                     tests::RadicaleServer::passwordOf(QStringLiteral("bob")),
                                     true,
                                     {}};
    // Where the book of the twelve stands among the buttons, as the server lists them.
    const QString bookOne = Servers::radicale->url(QStringLiteral("/bob/one/"));
    // Stays -1 if the read doesn't throw or book "one" isn't among those reported; the ASSERT
    // below then stops the test before a wrong button is chosen.
    int one = -1;
    try {
        // Called for its exception only: for an address with several books the reader throws and
        // lists them. The window's buttons are expected in the same order, so the index found here
        // serves as the button to press.
        directory::readDirectory({login.url, login.user, login.password, {}});
    } catch (const directory::SeveralAddressBooks& several) {
        for (int i = 0; i < several.books().size(); ++i)
            if (several.books()[i].url == bookOne)
                one = i;
    }
    ASSERT_GE(one, 0);
    dialogs.loginNext(login);
    dialogs.chooseNext(one);
    dialogs.previewNext(core::ImportAnswer::Replace);
    trigger(QStringLiteral("Import from Directory..."));
    ASSERT_EQ(dialogs.choices.size(), 1u);
    EXPECT_TRUE(dialogs.choices[0].text.contains(QStringLiteral("holds 2 address books")))
        << dialogs.choices[0].text.toStdString();
    // Two books and Cancel. As Cancel comes last, an index into the books is also the index of the
    // matching button.
    EXPECT_EQ(dialogs.choices[0].buttons.size(), 3);
    EXPECT_EQ(dialogs.choices[0].buttons.last(), QStringLiteral("Cancel"));
    EXPECT_EQ(lastNames(), kTwelveSorted);
    // The login typed the server's root address, yet the chosen book's own address is stored, so a
    // later refresh need not ask again which book is meant.
    EXPECT_EQ(env.store().getSetting(ui::DirectoryCommands::kUrlKey), bookOne)
        << "the book picked is what is remembered";
}

TEST_F(DirectoryCommandsTest, RefreshWithoutARememberedDirectorySaysHowToGetOne) {
    startWithRows({{"Abbott"}});
    // The store holds no address at this point. The message is expected to name the import
    // command, and the list stays as it was.
    trigger(QStringLiteral("Refresh from Directory"));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(dialogs.boxes[0].text.contains(QStringLiteral("Import from Directory...")));
    EXPECT_EQ(lastNames(), QStringList{"Abbott"});
}

TEST_F(DirectoryCommandsTest, RefreshReplacesTheListAfterOneQuestionAndUndoBringsItBack) {
    // Each row spells out eight texts because the whole of rows() is compared with it later. The
    // third column holds texts typed in the list, which a replacement loses and undo has to
    // restore.
    const QVector<QStringList> before{
        {"Abbott", "Ann", "Bo and Cy", "1 High St", "0101", "", "", ""},
        {"Typed", "Here", "Kids", "", "", "", "", ""},
    };
    // Saved before the window starts, and without a user name, which makes the directory an
    // anonymous one: the refresh asks its question without opening a login dialog.
    env.store().saveSettings({{ui::DirectoryCommands::kUrlKey, Servers::slapd->ldapUrl(kBase)}});
    startWithRows(before);

    dialogs.answerNext(core::No);
    trigger(QStringLiteral("Refresh from Directory"));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    // A reference into the recorded boxes; use it only before the next trigger, which may add
    // another box to them.
    const auto& question = dialogs.boxes[0];
    EXPECT_EQ(question.caption, QStringLiteral("Question"));
    // With Yes and No as the buttons, DefaultButton2 makes No the default, so pressing Enter by
    // reflex doesn't replace the list.
    EXPECT_EQ(question.style, core::YesNo + core::Question + core::DefaultButton2);
    for (const QString& says :
         {QStringLiteral("12 people"), QStringLiteral("ldap://127.0.0.1:"),
          QStringLiteral("present 2 rows"), QStringLiteral("Spouse/Kids"),
          QStringLiteral("typed here"), QStringLiteral("Undo brings them back")})
        EXPECT_TRUE(question.text.contains(says)) << question.text.toStdString();
    EXPECT_EQ(rows(), before) << "No leaves the list";
    EXPECT_TRUE(dialogs.logins.empty()) << "an anonymous directory needs no password";

    dialogs.answerNext(core::Yes);
    trigger(QStringLiteral("Refresh from Directory"));
    EXPECT_EQ(lastNames(), kTwelveSorted);
    // Only the refresh answered with Yes counts; the one answered with No pushed no step.
    EXPECT_EQ(tests::requiredChild<QUndoStack>(*form, "UndoStack")->count(), 1);
    tests::requiredChild<QUndoStack>(*form, "UndoStack")->undo();
    EXPECT_EQ(rows(), before) << "one undo step gives back every text";
    tests::requiredChild<QUndoStack>(*form, "UndoStack")->redo();
    EXPECT_EQ(lastNames(), kTwelveSorted);
}

TEST_F(DirectoryCommandsTest, RefreshAsksForThePasswordOnceASession) {
    // An address and a user but no password, as a remembered directory looks when the program has
    // just started. That makes the refresh open the login dialog.
    env.store().saveSettings({{ui::DirectoryCommands::kUrlKey, Servers::slapd->ldapUrl(kBase)},
                              {ui::DirectoryCommands::kUserKey, Servers::slapd->adminDn(kBase)}});
    startWithRows({{"Abbott"}});
    dialogs.loginNext(core::DirectoryLogin{
        Servers::slapd->ldapUrl(kBase), Servers::slapd->adminDn(kBase), password(), true, {}});
    dialogs.answerNext(core::Yes);
    trigger(QStringLiteral("Refresh from Directory"));
    ASSERT_EQ(dialogs.logins.size(), 1u);
    EXPECT_EQ(dialogs.logins[0].password, QString());
    EXPECT_EQ(lastNames(), kTwelveSorted);
    // Only the question gets an answer this time. A second login dialog would be recorded and
    // raise the count to 2.
    dialogs.answerNext(core::Yes);
    trigger(QStringLiteral("Refresh from Directory"));
    EXPECT_EQ(dialogs.logins.size(), 1u) << "the password typed is kept while the program runs";
    // The second refresh brings the same twelve people and still counts as a step of its own.
    EXPECT_EQ(tests::requiredChild<QUndoStack>(*form, "UndoStack")->count(), 2);
}

// A server that takes the connection and never answers: the progress window shows, the main
// window keeps handling its events, and Cancel ends the read with nothing changed.
TEST_F(DirectoryCommandsTest, CancelDuringASlowReadChangesNothing) {
    QTcpServer silent;
    // Port 0 lets the system pick a free one, so the address can be put together only after
    // listen(). Connections are completed by the system, but nothing here reads from them or
    // replies.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    QElapsedTimer clock;
    clock.start();
    // Gives the window's services a clock that really advances, in place before the window starts.
    services.steadyMilliseconds = [&clock] { return clock.elapsed(); };
    env.store().saveSettings(
        {{ui::DirectoryCommands::kUrlKey,
          QStringLiteral("ldap://127.0.0.1:%1/%2").arg(silent.serverPort()).arg(kBase)}});
    startWithRows({{"Abbott"}});

    int ticks = 0;
    bool shown = false;
    // The trigger below doesn't return until the read is over, so the click on Cancel has to come
    // from a timer. It can fire only if events are handled during the read, which makes the tick
    // count the proof of that.
    QTimer watcher;
    watcher.setInterval(50);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        ++ticks;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<ui::GenerationProgressWindow*>(window);
            // Waits for the 16th tick, about 16 × 50 = 800 ms, before cancelling, so the window
            // has to stay responsive for a while. The check for more than 10 ticks below follows
            // from this once Cancel has been clicked.
            if (progress && progress->isVisible() && ticks > 15) {
                shown = true;
                EXPECT_EQ(progress->windowTitle(), QStringLiteral("Brindlemark"));
                EXPECT_TRUE(
                    progress->stageLabel()->text().startsWith(QStringLiteral("ldap://127.0.0.1:")));
                QTest::mouseClick(progress->cancelButton(), Qt::LeftButton);
            }
        }
    });
    watcher.start();
    trigger(QStringLiteral("Refresh from Directory"));
    watcher.stop();
    EXPECT_TRUE(shown);
    EXPECT_GT(ticks, 10) << "the program handled its events during the read";
    EXPECT_LT(clock.elapsed(), 20000) << "well before the server's timeout";
    // Cancelling is the user's own choice and is not reported as a failure, nor is the question
    // about replacing the list asked. The front() in the message is evaluated only if the
    // expectation fails, when there is a box to read.
    EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.boxes.front().text.toStdString();
    EXPECT_EQ(lastNames(), QStringList{"Abbott"});
    EXPECT_EQ(tests::requiredChild<QUndoStack>(*form, "UndoStack")->count(), 0);
}

// The real dialog: the password is masked, the fields come filled in, OK needs an address.
TEST(DirectoryLoginDialog, MasksThePasswordAndAnswersWhatWasTyped) {
    // Made without a parent and never connected to anything, so the address can be a made-up one.
    ui::DirectoryLoginDialog dialog(
        {QStringLiteral("ldap://h/dc=x"), QStringLiteral("cn=me"), QString(), true, {}}, nullptr);
    EXPECT_EQ(dialog.passwordField()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.caFileField()->text(), QString());
    EXPECT_EQ(dialog.urlField()->text(), QStringLiteral("ldap://h/dc=x"));
    EXPECT_TRUE(dialog.rememberBox()->isChecked());
    QTest::keyClicks(dialog.passwordField(), QStringLiteral("s3cret"));
    QTest::keyClicks(dialog.caFileField(), QStringLiteral("/etc/ssl/corp-ca.pem"));
    dialog.rememberBox()->setChecked(false);
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into further macro arguments.
    EXPECT_EQ(dialog.login(),
              (core::DirectoryLogin{QStringLiteral("ldap://h/dc=x"), QStringLiteral("cn=me"),
                                    QStringLiteral("s3cret"), false,
                                    QStringLiteral("/etc/ssl/corp-ca.pem")}));
    dialog.urlField()->clear();
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    // The blanks around the address are typed on purpose: OK is enabled again, and login() returns
    // the address without them.
    QTest::keyClicks(dialog.urlField(), QStringLiteral(" https://dav.example.org/ "));
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    EXPECT_EQ(dialog.login().url, QStringLiteral("https://dav.example.org/"));
}

} // namespace
