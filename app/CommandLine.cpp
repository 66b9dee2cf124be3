/*
 * Turns the program's arguments into a Request and carries out those that need no window. Parsing
 * works on plain strings before an application object exists, stops at the first mistake and puts
 * its wording into the Request. runWithoutWindows then makes the lightest application object that
 * will do, names the program, opens the store and hands over to run, which prints text or calls
 * exportSheet. An export gathers its rows from the stored list, a contacts file or a directory,
 * merges the paper choices given with the stored ones, and comes back as an empty string or one
 * line of failure.
 */
#include "app/CommandLine.h"

#include "app/TerminalPassword.h"
#include "brindlemark/Version.h"
#include "core/SettingsStore.h"
#include "directory/DirectorySource.h"
#include "phonelist/model/PhoneList.h"
#include "phonelist/store/PhoneListStore.h"
#include "phonelist/store/SheetTitle.h"
#include "report/files/SheetExport.h"
#include "report/files/SpreadsheetImport.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>
#include <exception>
#include <memory>

namespace app {
namespace {

const QString kHelp = QStringLiteral("help");
const QString kVersion = QStringLiteral("version");
const QString kExport = QStringLiteral("export");
const QString kFrom = QStringLiteral("from");
const QString kUser = QStringLiteral("user");
const QString kCaFile = QStringLiteral("ca-file");
const QString kLayout = QStringLiteral("layout");
const QString kColumns = QStringLiteral("columns");
const QString kPaper = QStringLiteral("paper");
const QString kOrientation = QStringLiteral("orientation");

// The options QGuiApplication and QApplication take out of the arguments (those of the X11
// platform included). They are read before Qt sees them, and must not count as mistakes;
// without the windows they mean nothing and are left alone.
const char* const kQtOptionsWithValue[] = {
    "platform",        "platformpluginpath",
    "platformtheme",   "plugin",
    "qwindowgeometry", "geometry",
    "qwindowtitle",    "title",
    "qwindowicon",     "icon",
    "display",         "name",
    "session",         "style",
    "stylesheet",      "qmljsdebugger",
};
const char* const kQtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

void defineQtOptions(QCommandLineParser& parser) {
    for (const char* name : kQtOptionsWithValue) {
        // The non-empty value name is what makes QCommandLineOption expect a value. With it,
        // "-style fusion --export list.pdf" reads fusion as the style; without it, fusion would
        // count as a positional argument and parse would refuse the line.
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : kQtFlags) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

// Shared by parse and usage, so that the help text lists the same options the parser accepts. The
// Qt options are the exception: they are accepted but hidden from the help.
void defineOptions(QCommandLineParser& parser) {
    defineQtOptions(parser);
    parser.setApplicationDescription(
        QStringLiteral("Keeps an organisation's telephone list and turns it into a printable "
                       "one-sheet workbook.\nWithout options it opens its window; the options "
                       "below open none and need no display."));
    // Qt's options are commonly written with one dash. In this mode "-platform" is one long name,
    // not the short options p, l, a and so on, and as a result "-export" also means "--export".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption({{QStringLiteral("h"), kHelp}, QStringLiteral("Print this usage and exit.")});
    parser.addOption({kVersion, QStringLiteral("Print the program's name and version and exit.")});
    parser.addOption({kExport,
                      QStringLiteral("Write the stored list's sheet to FILE and exit: a workbook "
                                     "when FILE ends in .xls, .xlsx or .ods, a PDF page when it "
                                     "ends in .pdf."),
                      QStringLiteral("FILE")});
    parser.addOption({kFrom,
                      QStringLiteral("With --export: build the sheet from the contacts in the "
                                     "address-book or spreadsheet FILE (vCard, delimited text, "
                                     ".xlsx, .ods or .xls, told by its content), or from the "
                                     "people of the directory at an ldap://, ldaps://, http:// or "
                                     "https:// (CardDAV) address, instead of the stored list, "
                                     "which stays as it is."),
                      QStringLiteral("FILE")});
    parser.addOption({kUser,
                      QStringLiteral("With --from a directory: log in as NAME (a DN, or "
                                     "user@domain for Active Directory); without it the read is "
                                     "anonymous. The password is taken from the environment "
                                     "variable BRINDLEMARK_PASSWORD, else asked for on the "
                                     "terminal."),
                      QStringLiteral("NAME")});
    parser.addOption({kCaFile,
                      QStringLiteral("With --from a directory: trust the CA certificate in FILE "
                                     "beside the system's, for an internal authority."),
                      QStringLiteral("FILE")});
    parser.addOption({kLayout,
                      QStringLiteral("With --export: one-page (the sheet fitted to one page), "
                                     "pages (full size, as many pages as the list needs) or "
                                     "directory (a phone directory in columns; a workbook gets "
                                     "the pages form). Overrides the stored choice."),
                      QStringLiteral("LAYOUT")});
    parser.addOption({kColumns,
                      QStringLiteral("With --export: laid-out (the sheet's own column widths) or "
                                     "fitted (each column as wide as its longest value)."),
                      QStringLiteral("WIDTHS")});
    parser.addOption(
        {kPaper, QStringLiteral("With --export: a4 or letter."), QStringLiteral("PAPER")});
    parser.addOption({kOrientation, QStringLiteral("With --export: landscape or portrait."),
                      QStringLiteral("ORIENTATION")});
}

// The paper choice an option names; a value it does not know is told with the ones it does.
template <typename Value>
bool readChoice(const QCommandLineParser& parser, const QString& option,
                std::optional<Value> (*named)(const QString&), const char* known,
                std::optional<Value>& choice, QString& error) {
    // An option that was not given succeeds and leaves the choice empty, which paperFor later
    // reads as "keep the stored value".
    if (!parser.isSet(option))
        return true;
    // An empty result from the lookup means the value is unknown. For --paper a5, if paperNamed
    // does not know it, the message reads: --paper takes a4 or letter, not 'a5'. All three parts
    // go into one arg call, so a percent sign in the user's value is not taken for a placeholder.
    choice = named(parser.value(option));
    if (!choice)
        error = QStringLiteral("--%1 takes %2, not '%3'.")
                    .arg(option, QLatin1String(known), parser.value(option));
    return bool(choice);
}

void print(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

Request usageError(const QString& what) {
    Request request;
    request.action = Action::UsageError;
    request.error = what;
    return request;
}

// Contacts under the stored title, stamped with the time given.
report::SheetContent contentOf(core::Store& store, const phonelist::ContactRows& contacts,
                               const QDateTime& stamp) {
    report::SheetContent content;
    content.rows = contacts;
    content.title = phonelist::readSheetTitle(store);
    content.lastUpdated = phonelist::lastUpdatedText(stamp);
    return content;
}

// The contacts of an address-book or spreadsheet file, stamped with the time the file was last
// changed: the list is as new as the file, whenever it is exported.
report::SheetContent contentOfAddressBook(core::Store& store, const QString& file) {
    return contentOf(store, report::importContacts(file).rows, QFileInfo(file).lastModified());
}

// The people of the directory, stamped with the time they were read.
report::SheetContent contentOfDirectory(core::Store& store, const Request& request) {
    directory::DirectoryLogin login{request.fromFile, request.user, QString(), request.caFile};
    if (!request.user.isEmpty()) {
        const std::optional<QString> password =
            directoryPassword(QStringLiteral("Password for %1 at %2: ")
                                  .arg(request.user, directory::serverName(request.fromFile)));
        login.password = password.value_or(QString());
    }
    return contentOf(store, directory::readDirectory(login), QDateTime::currentDateTime());
}

// Holds the handler that was in place before passOnlyCriticalMessages. A Qt message handler is a
// plain function with no data of its own, so it has to find the earlier one through this static.
QtMessageHandler& qtHandler() {
    static QtMessageHandler handler = nullptr;
    return handler;
}

void passOnlyCriticalMessages(QtMsgType type, const QMessageLogContext& context,
                              const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        qtHandler()(type, context, message);
}

// Qt's warnings about the environment (no XDG_RUNTIME_DIR in a cron job or a chroot, ...)
// would surround the one line a failed export prints, or break the silence of a good one.
// Someone who sets QT_LOGGING_RULES wants to see them.
void keepQtDiagnosticsOffTheTerminal() {
    if (qEnvironmentVariableIsSet("QT_LOGGING_RULES"))
        return;
    qtHandler() = qInstallMessageHandler(passOnlyCriticalMessages);
}

} // namespace

// The program's name stays at index 0 because QCommandLineParser::parse skips the first entry;
// without it the first real option would be lost.
QStringList argumentsOf(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// Checks run from the general to the particular: unknown options, stray arguments, repeated
// options, paper values, then the combination of options. The first failure is returned, so a line
// with several mistakes reports one. The paper values are checked before the action is chosen, so
// a bad --paper is an error even beside --help.
Request parse(const QStringList& arguments) {
    QCommandLineParser parser;
    defineOptions(parser);
    // QCommandLineParser::parse only reports success or failure, where process would print and end
    // the program, and it needs no application object, which does not exist yet when main calls
    // this.
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return usageError(
            QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first()));
    for (const QString& name :
         {kExport, kFrom, kUser, kCaFile, kLayout, kColumns, kPaper, kOrientation}) {
        // The parser's value() gives the last of several values, so without this check "--export
        // a.pdf --export b.pdf" would quietly write b.pdf alone. Help and version take no value
        // and may be repeated.
        if (parser.values(name).size() > 1)
            return usageError(QStringLiteral("--%1 is given more than once.").arg(name));
    }
    Request request;
    QString wrongChoice;
    if (!readChoice(parser, kLayout, report::layoutNamed, "one-page, pages or directory",
                    request.layout, wrongChoice) ||
        !readChoice(parser, kColumns, report::columnWidthsNamed, "laid-out or fitted",
                    request.columns, wrongChoice) ||
        !readChoice(parser, kPaper, report::paperNamed, "a4 or letter", request.paper,
                    wrongChoice) ||
        !readChoice(parser, kOrientation, report::orientationNamed, "landscape or portrait",
                    request.orientation, wrongChoice))
        return usageError(wrongChoice);
    // When several actions are given, help wins over version and version over export; the checks
    // inside the export branch are then not run.
    if (parser.isSet(kHelp)) {
        request.action = Action::Help;
    } else if (parser.isSet(kVersion)) {
        request.action = Action::Version;
    } else if (parser.isSet(kExport)) {
        request.action = Action::Export;
        request.exportFile = parser.value(kExport);
        request.fromFile = parser.value(kFrom);
        if (request.exportFile.isEmpty())
            return usageError(QStringLiteral("--export needs a file name."));
        // An empty fromFile stands for the stored list, so "--from ''" would otherwise export that
        // list in place of the source the user meant.
        if (parser.isSet(kFrom) && request.fromFile.isEmpty())
            return usageError(QStringLiteral("--from needs a file name."));
        request.user = parser.value(kUser);
        request.caFile = parser.value(kCaFile);
        for (const QString& name : {kUser, kCaFile}) {
            if (parser.isSet(name) && !directory::isDirectoryUrl(request.fromFile))
                return usageError(
                    QStringLiteral("--%1 goes with --from a directory's address.").arg(name));
        }
    } else if (request.layout || request.columns || request.paper || request.orientation) {
        return usageError(QStringLiteral("--layout, --columns, --paper and --orientation need "
                                         "--export; in the window they are chosen in \"Page "
                                         "Setup...\"."));
    } else if (parser.isSet(kFrom)) {
        // Adding contacts to the stored list is the window's "Import...", where the user
        // chooses between adding and replacing; the command line never writes the store.
        return usageError(QStringLiteral("--from needs --export: on the command line the "
                                         "contacts only become a sheet, and \"Import...\" in "
                                         "the window's \"File\" menu adds them to the list."));
    } else {
        // Neither an action nor --from or a paper choice was given, so a login or certificate here
        // has nothing to apply to. With these absent too, the request goes back untouched and its
        // default action opens the windows.
        for (const QString& name : {kUser, kCaFile}) {
            if (parser.isSet(name))
                return usageError(
                    QStringLiteral("--%1 goes with --from a directory's address and --export.")
                        .arg(name));
        }
    }
    return request;
}

void nameTheProgram() {
    QCoreApplication::setApplicationName(QStringLiteral("Brindlemark"));
    QCoreApplication::setOrganizationName(QStringLiteral("Tarrowin"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BRINDLEMARK_VERSION));
}

QString versionLine() {
    return QStringLiteral("Brindlemark %1").arg(QStringLiteral(BRINDLEMARK_VERSION));
}

QString usage() {
    QCommandLineParser parser;
    defineOptions(parser);
    // The statuses named in the text are the values of ExitStatus; the two have to change
    // together.
    return parser.helpText() +
           QStringLiteral("\nExit status: 0 on success, 1 when an export or an import fails, 2 "
                          "when the options are wrong.\n");
}

void chooseOffscreenPlatform() {
    // A variable that is set but empty counts as no choice. The setting works only if made before
    // the QGuiApplication, which reads it while being constructed; a -platform argument still
    // overrides it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

report::PaperSettings paperFor(const Request& request, core::Store& store) {
    report::PaperSettings paper = report::readPaperSettings(store);
    // Each setting falls back on its own: with a4 and landscape stored, --paper letter alone gives
    // letter and landscape. Only the local copy is changed, so the choices last for this run.
    paper.layout = request.layout.value_or(paper.layout);
    paper.columns = request.columns.value_or(paper.columns);
    paper.paper = request.paper.value_or(paper.paper);
    paper.orientation = request.orientation.value_or(paper.orientation);
    return paper;
}

QString exportSheet(const workbook::Engine& engine, core::Store& store, const Request& request,
                    QString* warning) {
    report::SheetContent content;
    if (request.fromFile.isEmpty()) {
        // An empty sheet in place of a list that could not be read would pass for the list.
        if (const QString reason = store.unreadableReason(); !reason.isEmpty())
            return QStringLiteral("cannot read the telephone list \"%1\": %2")
                .arg(store.filePath(), reason);
        phonelist::PhoneList list;
        phonelist::loadPhoneList(store, list);
        content = report::storedContent(store, list);
    } else {
        // Either reader may throw. The exception stops here, because run expects a string and
        // turns a non-empty one into the failed status.
        try {
            content = directory::isDirectoryUrl(request.fromFile)
                          ? contentOfDirectory(store, request)
                          : contentOfAddressBook(store, request.fromFile);
        } catch (const std::exception& e) {
            // simplified() turns line breaks and runs of spaces into single spaces, which keeps
            // the failure to one line.
            return QString::fromStdString(e.what()).simplified();
        }
    }
    const report::PaperSettings paper = paperFor(request, store);
    return report::exportSheet(engine, content, request.exportFile, paper, warning);
}

int run(const workbook::Engine& engine, core::Store& store, const Request& request) {
    switch (request.action) {
    case Action::Help:
        print(stdout, usage());
        return kSuccess;
    case Action::Version:
        print(stdout, versionLine() + '\n');
        return kSuccess;
    case Action::Export: {
        QString warning;
        const QString failure = exportSheet(engine, store, request, &warning);
        // A warning is printed whether or not the export failed, and alone it does not change the
        // status: a run with a warning and no failure still ends with 0.
        if (!warning.isEmpty())
            print(stderr, QStringLiteral("brindlemark: warning: %1\n").arg(warning));
        if (!failure.isEmpty()) {
            print(stderr, QStringLiteral("brindlemark: %1\n").arg(failure));
            return kFailed;
        }
        return kSuccess;
    }
    case Action::UsageError:
    case Action::Windows:
        break;
    }
    print(stderr,
          QStringLiteral("brindlemark: %1 See \"brindlemark --help\".\n").arg(request.error));
    return kUsageError;
}

int runWithoutWindows(int& argc, char** argv, const workbook::Engine& engine,
                      const Request& request) {
    // Declared before the store, so the application object is destroyed after it. argc is passed
    // on by reference because Qt keeps that reference for as long as the application object lives.
    std::unique_ptr<QCoreApplication> application;
    if (request.action == Action::Export) {
        // Both calls must come before the QGuiApplication: it picks its platform while being
        // constructed, and it may already log warnings then.
        chooseOffscreenPlatform();
        keepQtDiagnosticsOffTheTerminal();
        application = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        // The usage, the version and the complaints need no graphics at all.
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    // Has to come before the store is made: the settings store is filed under the organisation
    // name set here.
    nameTheProgram();
    core::Store store;
    return run(engine, store, request);
}

} // namespace app
