// The built program making its sheet from a directory on the command line, with no display:
// a real slapd and a real Radicale, started once for the program.
#include "core/SafeFile.h"
#include "phonelist/store/SheetTitle.h"
#include "tests/support/DirectoryServers.h"
#include "tests/support/TestEnvironment.h"
#include "workbook/model/SheetModel.h"
#include "workbook/xls/XlsReader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The root of the test directory. The URL and the administrator's name are both derived from it,
// and the terminal test below spells it out again in the prompt it expects.
const QString kBase = QStringLiteral("dc=people,dc=test");

// Starts both servers once before the first test and stops them after the last. The members are
// static because the tests reach them through the class, without the instance that the test
// framework owns.
class Servers : public ::testing::Environment {
public:
    void SetUp() override {
        slapd = std::make_unique<tests::SlapdServer>(
            QList<tests::SlapdServer::Database>{{kBase, tests::twelvePeople(), false}}, false);
        radicale = std::make_unique<tests::RadicaleServer>(
            QStringList{QStringLiteral("alice"), QStringLiteral("bob")});
        // The chain stops at the first step that fails and leaves ready false; the fixture's SetUp
        // then fails each test and shows both servers' logs. The two collections made for bob are
        // the ones the several-address-books case counts.
        ready = slapd->isRunning() && radicale->isRunning() &&
                radicale->putCards(QStringLiteral("alice"), QStringLiteral("people"),
                                   tests::twelvePeople()) &&
                radicale->makeCollection(QStringLiteral("bob"), QStringLiteral("one")) &&
                radicale->makeCollection(QStringLiteral("bob"), QStringLiteral("two"));
    }
    void TearDown() override {
        // Ends the servers here, while the program is still fully alive, rather than during the
        // destruction of static objects.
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
// Registered while static objects are initialised, so the environment is known before the tests
// run. The framework takes ownership of it and deletes it; the pointer is kept only to give the
// call a place at namespace scope.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new Servers);

// The exit code starts at -1, which is none of the values 0, 1 and 2 that the tests expect.
struct Finished {
    int exitCode = -1;
    QString out;
    QString err;
};

// The last names of the sheet's rows, from row 5 down.
QStringList lastNamesOf(const QString& file) {
    const workbook::WorksheetData sheet =
        workbook::xls::readWorkbook(core::readAll(file)).sheets.at(0);
    QStringList names;
    // Rows and columns count from 0 here, so row 4 is the sheet's row 5 and column 1 is column B.
    // The loop ends at the first row without an entry; a row that has cells but none in column B
    // still counts, with an empty name.
    for (int row = 4; sheet.cells.count(row) != 0; ++row) {
        const auto& cells = sheet.cells.at(row);
        const auto cell = cells.find(1);
        names.append(cell == cells.end() ? QString() : cell->second.text);
    }
    return names;
}

// Gives each test its own output folder and home, and a store that holds nothing but a title, so
// that a run which writes to the store shows up as a difference from m_stored.
class CommandLineDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Servers::ready)
            << Servers::slapd->log().toStdString() << Servers::radicale->log().toStdString();
        ASSERT_TRUE(m_out.isValid() && m_home.isValid());
        phonelist::saveSheetTitle(m_environment.store(), QStringLiteral("Harbour Rowing Club"));
        // Taken after the title is saved, since this is the state that each run must leave behind.
        m_stored = core::readAll(m_environment.settingsFile());
    }

    QString out(const QString& name = QStringLiteral("out.xls")) const {
        return m_out.filePath(name);
    }

    // Runs the program as from a script: no display, no terminal on the standard input.
    Finished run(const QStringList& arguments, const QString& password = QString()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Removed so that a desktop session or a password variable around the test run cannot
        // change what the program does.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR",
                                 "QT_LOGGING_RULES", "BRINDLEMARK_PASSWORD"})
            env.remove(QLatin1String(name));
        env.insert(QStringLiteral("HOME"), m_home.path());
        // Points the program at this test's own settings, where SetUp has stored the title.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_environment.settingsFolder());
        env.insert(QStringLiteral("TMPDIR"), m_home.path());
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        // A null password leaves the variable unset, which the program reports as no password
        // given; an empty but non-null one would set it to an empty text.
        if (!password.isNull())
            env.insert(QStringLiteral("BRINDLEMARK_PASSWORD"), password);
        QProcess program;
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(m_out.path());
        // Reading from the null device ends at once, so the program cannot wait for a typed
        // password.
        program.setStandardInputFile(QProcess::nullDevice());
        program.start(qEnvironmentVariable("BRINDLEMARK_BUILD_DIR") +
                          QStringLiteral("/app/brindlemark"),
                      arguments);
        // An EXPECT, because an ASSERT returns without a value and cannot be used in a function
        // that returns one.
        EXPECT_TRUE(program.waitForFinished(60000));
        return {program.exitCode(), QString::fromLocal8Bit(program.readAllStandardOutput()),
                QString::fromLocal8Bit(program.readAllStandardError())};
    }

    // The run must end with status 1 and a single line on the error output, with no output file
    // and the store unchanged. As the file must be absent, a test cannot call this after a
    // successful export to the same name.
    void expectFailure(const Finished& finished, const QString& says) {
        EXPECT_EQ(finished.exitCode, 1);
        EXPECT_TRUE(finished.err.startsWith(QStringLiteral("brindlemark: ")))
            << finished.err.toStdString();
        EXPECT_EQ(finished.err.count('\n'), 1) << finished.err.toStdString();
        EXPECT_TRUE(finished.err.contains(says)) << finished.err.toStdString();
        EXPECT_FALSE(QFile::exists(out()));
        EXPECT_EQ(core::readAll(m_environment.settingsFile()), m_stored);
    }

    QStringList expectedLastNames() const {
        // Sorted with accented letters beside their base letters: Å comes first, Ł falls between D
        // and M, and Ø and Ō follow O'Brien. Sorting by code point would put these names after
        // Zoë.
        return {"Ångström", "Çelik",   "Dvořák",     "Łukasiewicz", "Müller", "Müller",
                "Nguyễn",   "O'Brien", "Østergaard", "Ōtsuka",      "Šimić",  "Zoë"};
    }

    tests::FreshEnvironment m_environment;
    QTemporaryDir m_out;
    QTemporaryDir m_home;
    QByteArray m_stored;
};

TEST_F(CommandLineDirectory, BuildsTheSheetFromLdapLoggedInAndLeavesTheStoreAlone) {
    const Finished finished = run({"--from", Servers::slapd->ldapUrl(kBase), "--user",
                                   Servers::slapd->adminDn(kBase), "--export", out()},
                                  QString::fromLatin1(tests::SlapdServer::kAdminPassword));
    ASSERT_EQ(finished.exitCode, 0) << finished.err.toStdString();
    EXPECT_EQ(finished.err, QString());
    EXPECT_EQ(lastNamesOf(out()), expectedLastNames());
    EXPECT_EQ(core::readAll(m_environment.settingsFile()), m_stored);
}

TEST_F(CommandLineDirectory, BuildsTheSheetFromCardDavAndFromLdapAnonymously) {
    Finished finished = run({"--from", Servers::radicale->url(QStringLiteral("/alice/people/")),
                             "--user", "alice", "--export", out()},
                            tests::RadicaleServer::passwordOf(QStringLiteral("alice")));
    ASSERT_EQ(finished.exitCode, 0) << finished.err.toStdString();
    EXPECT_EQ(lastNamesOf(out()), expectedLastNames());
    // Without this, the second check could pass on the file that the first run left.
    QFile::remove(out());
    // The paper options go with a directory as with any other source.
    finished = run({"--from", Servers::slapd->ldapUrl(kBase), "--layout", "pages", "--paper",
                    "letter", "--export", out()});
    ASSERT_EQ(finished.exitCode, 0) << finished.err.toStdString();
    EXPECT_EQ(lastNamesOf(out()), expectedLastNames());
}

TEST_F(CommandLineDirectory, FailsWithOneLineAndNoFile) {
    expectFailure(run({"--from", Servers::slapd->ldapUrl(kBase), "--user",
                       Servers::slapd->adminDn(kBase), "--export", out()},
                      QStringLiteral("wrong")),
                  QStringLiteral("refused the user name or password"));
    // No terminal and no variable: no password, which is not taken as anonymous.
    expectFailure(run({"--from", Servers::slapd->ldapUrl(kBase), "--user",
                       Servers::slapd->adminDn(kBase), "--export", out()}),
                  QStringLiteral("no password was given"));
    expectFailure(run({"--from", Servers::slapd->ldapUrl(QStringLiteral("dc=none,dc=test")),
                       "--export", out()}),
                  QStringLiteral("does not exist"));
    // Several address books: the error lists them.
    const Finished several = run(
        {"--from", Servers::radicale->url(QStringLiteral("/")), "--user", "bob", "--export", out()},
        tests::RadicaleServer::passwordOf(QStringLiteral("bob")));
    // The URL names only the server's root, and bob has two collections there, so there is no
    // single one to choose. The checks after this need both full URLs in the same one-line
    // message.
    expectFailure(several, QStringLiteral("holds 2 address books"));
    EXPECT_TRUE(several.err.contains(Servers::radicale->url(QStringLiteral("/bob/one/"))));
    EXPECT_TRUE(several.err.contains(Servers::radicale->url(QStringLiteral("/bob/two/"))));
}

// On a terminal the password is asked for and what is typed is not shown. `script` gives the
// program a terminal of its own.
TEST_F(CommandLineDirectory, AsksForThePasswordOnATerminalWithoutShowingIt) {
    const QString script = QStringLiteral("/usr/bin/script");
    if (!QFile::exists(script))
        GTEST_SKIP() << "script(1) is missing";
    // Makes a text one word for the shell. A quote inside it closes the quoting, adds an escaped
    // quote and opens it again, so it's becomes 'it'\''s'.
    auto quoted = [](const QString& text) {
        return QLatin1Char('\'') +
               QString(text).replace(QStringLiteral("'"), QStringLiteral("'\\''")) +
               QLatin1Char('\'');
    };
    // One string rather than a list, because script hands the command to a shell, which splits it
    // into words again.
    const QString command = QStringList{quoted(qEnvironmentVariable("BRINDLEMARK_BUILD_DIR") +
                                               QStringLiteral("/app/brindlemark")),
                                        "--from",
                                        quoted(Servers::slapd->ldapUrl(kBase)),
                                        "--user",
                                        quoted(Servers::slapd->adminDn(kBase)),
                                        "--export",
                                        quoted(out())}
                                .join(QLatin1Char(' '));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name :
         {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "BRINDLEMARK_PASSWORD"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("HOME"), m_home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_environment.settingsFolder());
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    QProcess terminal;
    terminal.setProcessEnvironment(env);
    terminal.setProcessChannelMode(QProcess::MergedChannels);
    // With -e, script ends with the status of the command it ran, which the exit code check below
    // relies on; -q drops its own messages, and the recording goes to /dev/null.
    terminal.start(script, {"-q", "-e", "-c", command, "/dev/null"});
    ASSERT_TRUE(terminal.waitForStarted());
    QByteArray shown;
    // Output can arrive in pieces, so it is collected until the prompt shows. The loop also ends
    // when nothing comes for 10 seconds or the process is gone, and the next check then fails with
    // what was shown.
    while (!shown.contains("Password for ") && terminal.waitForReadyRead(10000))
        shown += terminal.readAll();
    ASSERT_TRUE(shown.contains("Password for cn=admin,dc=people,dc=test at ldap://127.0.0.1:"))
        << shown.toStdString();
    // A terminal echoes input until it is told not to, so the password is written only once the
    // prompt has appeared.
    terminal.write(QByteArray(tests::SlapdServer::kAdminPassword) + '\n');
    ASSERT_TRUE(terminal.waitForFinished(30000));
    // The rest of the output must be added before the password is searched for, since an echo
    // would come after the prompt.
    shown += terminal.readAll();
    EXPECT_EQ(terminal.exitCode(), 0) << shown.toStdString();
    EXPECT_FALSE(shown.contains(tests::SlapdServer::kAdminPassword)) << shown.toStdString();
    EXPECT_EQ(lastNamesOf(out()), expectedLastNames());
}

TEST_F(CommandLineDirectory, LoginOptionsNeedADirectory) {
    // No people.vcf is made in the working folder, yet the message is about the options: their
    // combination is refused with status 2, not the missing file with status 1.
    const Finished finished = run({"--from", "people.vcf", "--user", "alice", "--export", out()});
    EXPECT_EQ(finished.exitCode, 2);
    EXPECT_TRUE(finished.err.contains(QStringLiteral("--user goes with --from a directory")))
        << finished.err.toStdString();
}

} // namespace
