/*
 * Checks how a list of arguments becomes an app::Request, and which paper settings an export then
 * gets from that request. Two tables of cases drive most of it: their test bodies put the
 * program's name in front of each row, parse it and compare the result, and the paper table goes
 * on to resolve the request against a store in a temporary folder. Separate tests cover the
 * version line, the login options and the usage text. Usage errors are matched by a fragment, so
 * the wording around it can change without breaking a row.
 */
#include "app/CommandLine.h"

#include "brindlemark/Version.h"
#include "core/SettingsStore.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace {

using app::Action;

// Rows fill this by position, so the order of the fields matters. A null error means that the
// parse must succeed and leave the request's error empty. The two file names are compared for
// failing rows as well, which expect both to be empty.
struct ParseCase {
    const char* name;
    QStringList arguments; // after the program's name
    Action action;
    QString exportFile;
    QString fromFile;
    const char* error; // a part of the usage error, or null
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ParseCase. Without it a failure would print the row as raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

class Parse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(Parse, GivesTheActionAndItsFiles) {
    const ParseCase& c = GetParam();
    // The parser expects the program's name first, as in argv. Without it, the lone "contacts.vcf"
    // of strayArgument would stand in the name's place and not be seen as a stray argument.
    const app::Request request =
        app::parse(QStringList{QStringLiteral("brindlemark")} + c.arguments);
    EXPECT_EQ(request.action, c.action) << request.error.toStdString();
    // QString compares null and empty as equal, so {} in a row matches either.
    EXPECT_EQ(request.exportFile, c.exportFile);
    EXPECT_EQ(request.fromFile, c.fromFile);
    if (c.error) {
        EXPECT_TRUE(request.error.contains(QString::fromUtf8(c.error)))
            << request.error.toStdString();
        // The whole message must stay on one line, not just the fragment looked for.
        EXPECT_FALSE(request.error.contains('\n'));
    } else {
        EXPECT_EQ(request.error, QString());
    }
}

// The tests create neither of these files, so parsing has to accept names that do not exist.
const QString kXls = QStringLiteral("list.xls");
const QString kVcf = QStringLiteral("people.vcf");

// The rows also fix which rule wins. Help beats a complete export and leaves its file empty, but
// an unknown option beats help. The word after --export is its value even when it looks like an
// option, so "--export --from" writes to a file called "--from". "--export" at the end lacks a
// value, while "--export=" has an empty one, and each has its own message. Row names become test
// names, so they must be unique and hold no spaces or dashes.
INSTANTIATE_TEST_SUITE_P(
    Cases, Parse,
    ::testing::Values(
        ParseCase{"bare", {}, Action::Windows, {}, {}, nullptr},
        ParseCase{"help", {"--help"}, Action::Help, {}, {}, nullptr},
        ParseCase{"helpShort", {"-h"}, Action::Help, {}, {}, nullptr},
        ParseCase{"helpBeforeExport", {"--export", kXls, "--help"}, Action::Help, {}, {}, nullptr},
        ParseCase{"version", {"--version"}, Action::Version, {}, {}, nullptr},
        ParseCase{"exportSpaced", {"--export", kXls}, Action::Export, kXls, {}, nullptr},
        ParseCase{"exportJoined", {"--export=" + kXls}, Action::Export, kXls, {}, nullptr},
        ParseCase{"exportFolder",
                  {"--export", "/tmp/out/list.PDF"},
                  Action::Export,
                  "/tmp/out/list.PDF",
                  {},
                  nullptr},
        ParseCase{"fromThenExport",
                  {"--from", kVcf, "--export", kXls},
                  Action::Export,
                  kXls,
                  kVcf,
                  nullptr},
        ParseCase{"exportThenFrom",
                  {"--export", kXls, "--from=" + kVcf},
                  Action::Export,
                  kXls,
                  kVcf,
                  nullptr},
        ParseCase{
            "fileNamedLikeAnOption", {"--export", "--from"}, Action::Export, "--from", {}, nullptr},
        ParseCase{
            "fromAlone", {"--from", kVcf}, Action::UsageError, {}, {}, "--from needs --export"},
        ParseCase{"exportWithoutFile", {"--export"}, Action::UsageError, {}, {}, "Missing value"},
        ParseCase{"exportEmpty", {"--export="}, Action::UsageError, {}, {}, "needs a file name"},
        ParseCase{"fromEmpty",
                  {"--from=", "--export", kXls},
                  Action::UsageError,
                  {},
                  {},
                  "needs a file name"},
        ParseCase{"exportTwice",
                  {"--export", kXls, "--export", "b.pdf"},
                  Action::UsageError,
                  {},
                  {},
                  "more than once"},
        ParseCase{"fromTwice",
                  {"--from", kVcf, "--from", kVcf, "--export", kXls},
                  Action::UsageError,
                  {},
                  {},
                  "more than once"},
        ParseCase{"unknownLong", {"--frobnicate"}, Action::UsageError, {}, {}, "frobnicate"},
        ParseCase{"unknownShort", {"-x"}, Action::UsageError, {}, {}, "'x'"},
        ParseCase{"unknownBesideHelp",
                  {"--help", "--frobnicate"},
                  Action::UsageError,
                  {},
                  {},
                  "frobnicate"},
        ParseCase{"strayArgument",
                  {"contacts.vcf"},
                  Action::UsageError,
                  {},
                  {},
                  "Unexpected argument 'contacts.vcf'"},
        ParseCase{"strayAfterExport",
                  {"--export", kXls, "more.xls"},
                  Action::UsageError,
                  {},
                  {},
                  "more.xls"},
        // Qt's own options are left to Qt, with the windows and without them.
        ParseCase{"qtPlatform", {"-platform", "offscreen"}, Action::Windows, {}, {}, nullptr},
        ParseCase{"qtStyleAndReverse",
                  {"-style", "fusion", "-reverse"},
                  Action::Windows,
                  {},
                  {},
                  nullptr},
        ParseCase{"qtDisplayWithVersion",
                  {"-display", ":7", "--version"},
                  Action::Version,
                  {},
                  {},
                  nullptr},
        ParseCase{"qtPlatformWithExport",
                  {"--platform=minimal", "--export", kXls},
                  Action::Export,
                  kXls,
                  {},
                  nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLine, VersionLineIsTheProjectsVersion) {
    EXPECT_EQ(app::versionLine(),
              QStringLiteral("Brindlemark ") + QStringLiteral(BRINDLEMARK_VERSION));
    // This checks the macro itself: "1.4.0" would pass, "1.4" or "1.4.0-rc1" would not.
    EXPECT_TRUE(QString::fromLatin1(BRINDLEMARK_VERSION)
                    .contains(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$"))));
}

// The login options go with a directory's address only; the password is never an option.
TEST(CommandLine, ReadsTheDirectoryLoginOptions) {
    // The address comes back unchanged in fromFile, the field that otherwise holds a file's path.
    const QString ldap = QStringLiteral("ldaps://ldap.example.org/dc=example,dc=org");
    app::Request request =
        app::parse({"brindlemark", "--from", ldap, "--user", "cn=me", "--ca-file", "ca.pem",
                    "--layout", "directory", "--export", "out.pdf"});
    EXPECT_EQ(request.action, Action::Export);
    EXPECT_EQ(request.fromFile, ldap);
    EXPECT_EQ(request.user, QStringLiteral("cn=me"));
    EXPECT_EQ(request.caFile, QStringLiteral("ca.pem"));
    EXPECT_EQ(request.layout, report::Layout::Directory);
    struct Case {
        QStringList arguments;
        const char* says;
    };
    // The message depends on what is absent. With --export given, a source that is a file or
    // missing gives "goes with --from a directory"; with neither option, the message asks for
    // --export too.
    const Case cases[] = {
        {{"--from", "people.vcf", "--user", "me", "--export", "out.xls"},
         "--user goes with --from a directory"},
        {{"--ca-file", "ca.pem", "--export", "out.xls"}, "--ca-file goes with --from a directory"},
        {{"--user", "me"}, "--user goes with --from a directory's address and --export"},
        {{"--from", ldap, "--user", "a", "--user", "b", "--export", "out.xls"},
         "--user is given more than once"},
        {{"--from", ldap, "--password", "x", "--export", "out.xls"}, "password"},
    };
    for (const Case& c : cases) {
        // The whole request is replaced, so nothing carries over from the case before.
        request = app::parse(QStringList{"brindlemark"} + c.arguments);
        EXPECT_EQ(request.action, Action::UsageError) << c.says;
        EXPECT_TRUE(request.error.contains(QLatin1String(c.says))) << request.error.toStdString();
    }
}

TEST(CommandLine, UsageNamesEveryOptionAndNoneOfQts) {
    const QString usage = app::usage();
    // The placeholders are part of the match, so renaming <FILE> in the usage text fails here.
    for (const char* option :
         {"--help", "--version", "--export <FILE>", "--from <FILE>", "--user <NAME>",
          "--ca-file <FILE>", "BRINDLEMARK_PASSWORD", "--layout <LAYOUT>", "--columns <WIDTHS>",
          "--paper <PAPER>", "--orientation <ORIENTATION>", "Exit status"})
        EXPECT_TRUE(usage.contains(QLatin1String(option))) << option;
    // These are bare words without dashes, so even a sentence of the usage text that contains
    // "style" would fail.
    for (const char* option : {"platform", "style", "qwindow", "reverse"})
        EXPECT_FALSE(usage.contains(QLatin1String(option))) << option;
}

struct PaperCase {
    const char* name;
    QStringList arguments;
    // Not compared in rows that expect an error.
    report::PaperSettings paper;      // the stored choices being the defaults
    const char* error;                // a part of the usage error, or null
};

void PrintTo(const PaperCase& c, std::ostream* os) {
    *os << c.name;
}

class PaperOptions : public ::testing::TestWithParam<PaperCase> {};

TEST_P(PaperOptions, OverrideTheStoredChoicesForTheExport) {
    const PaperCase& c = GetParam();
    // The export is put in front of every row because the paper options are refused without one.
    const app::Request request = app::parse(
        QStringList{QStringLiteral("brindlemark"), QStringLiteral("--export"), kXls} + c.arguments);
    if (c.error) {
        EXPECT_EQ(request.action, Action::UsageError);
        EXPECT_TRUE(request.error.contains(QString::fromUtf8(c.error)))
            << request.error.toStdString();
        return;
    }
    ASSERT_EQ(request.action, Action::Export) << request.error.toStdString();
    // Declared before the store, so that the store is destroyed first and the folder is removed
    // after it.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A new folder holds no saved choices, so whatever a row leaves out must come back as the
    // default: "--layout pages" changes the layout and nothing else.
    core::Store store(folder.path());
    EXPECT_EQ(app::paperFor(request, store), c.paper);
}

using report::ColumnWidths;
using report::Layout;
using report::Orientation;
using report::Paper;

// "Letter" is accepted although the message spells it "letter". A repeated option is an error even
// when both values are valid; the last one does not win.
INSTANTIATE_TEST_SUITE_P(
    Cases, PaperOptions,
    ::testing::Values(
        PaperCase{"none", {}, {}, nullptr},
        PaperCase{"pages", {"--layout", "pages"}, {Layout::Pages}, nullptr},
        PaperCase{"directoryJoined", {"--layout=directory"}, {Layout::Directory}, nullptr},
        PaperCase{"all",
                  {"--layout", "one-page", "--columns", "fitted", "--paper", "Letter",
                   "--orientation", "portrait"},
                  {Layout::OnePage, ColumnWidths::Fitted, Paper::Letter, Orientation::Portrait},
                  nullptr},
        PaperCase{"unknownLayout",
                  {"--layout", "booklet"},
                  {},
                  "--layout takes one-page, pages or directory, not 'booklet'"},
        PaperCase{"unknownPaper", {"--paper=a3"}, {}, "--paper takes a4 or letter"},
        PaperCase{"twice", {"--columns", "fitted", "--columns", "laid-out"}, {}, "more than once"}),
    [](const auto& info) { return std::string(info.param.name); });

// This cannot be a row of the table, whose test body always adds --export. As a plain TEST it does
// not use the PaperOptions fixture and shares just its name; the rows run under
// Cases/PaperOptions.
TEST(PaperOptions, NeedAnExport) {
    const app::Request request = app::parse(
        {QStringLiteral("brindlemark"), QStringLiteral("--layout"), QStringLiteral("pages")});
    EXPECT_EQ(request.action, Action::UsageError);
    // The message for --from alone says "needs --export", which does not contain this fragment, so
    // the two cannot be confused.
    EXPECT_TRUE(request.error.contains(QStringLiteral("need --export")))
        << request.error.toStdString();
}

} // namespace
