#pragma once

#include "report/paper/PaperSettings.h"

#include <QString>
#include <QStringList>

namespace core {
class Store;
} // namespace core
namespace workbook {
class Engine;
} // namespace workbook

// The program's options. --help, --version and --export (with or without --from) do their
// work and end, opening no window and needing no display; without options the windows open.
namespace app {

enum ExitStatus {
    kSuccess = 0,
    kFailed = 1,     // an export or an import failed
    kUsageError = 2, // the options themselves are wrong
};

enum class Action { Windows, Help, Version, Export, UsageError };

struct Request {
    Action action = Action::Windows;
    QString exportFile;
    QString fromFile; // empty: the stored list; a file, or a directory's address
    QString user;     // for a directory: the login, empty for anonymous
    QString caFile;   // for a directory: a CA certificate trusted beside the system's
    QString error;    // what is wrong with the options, for a usage error
    // Paper choices given for this run, in place of the stored ones.
    std::optional<report::Layout> layout;
    std::optional<report::ColumnWidths> columns;
    std::optional<report::Paper> paper;
    std::optional<report::Orientation> orientation;
};

// The stored paper choices with the request's own in their place.
report::PaperSettings paperFor(const Request& request, core::Store& store);

// The arguments as the program got them, its own name first.
QStringList argumentsOf(int argc, char** argv);

// Reads the options. Qt's own options (-platform, -style, ...) are known and left to Qt; any
// other option or argument it does not know is a usage error.
Request parse(const QStringList& arguments);

// The program's name, its organisation (which the settings store is filed under) and its
// version, on the application object.
void nameTheProgram();

// "Brindlemark X.Y.Z".
QString versionLine();
// The usage, as --help prints it. Needs the application object.
QString usage();

// Picks Qt's offscreen platform for work that shows nothing, unless the user has chosen a
// platform: so an export runs on a server, over ssh, or with a display that has gone away.
void chooseOffscreenPlatform();

// Writes the request's sheet, built in an instance of the engine from the list in the store,
// from the address-book file or from the directory, to its export file, for the paper of
// paperFor(). Reads the store, never writes it, and takes no lock, so it runs beside an open
// window. Needs a QGuiApplication. Empty on success, else one line saying what failed. A PDF
// whose one page would print the list's text below 6 points is still written, and `warning`
// is told so.
QString exportSheet(const workbook::Engine& engine, core::Store& store, const Request& request,
                    QString* warning = nullptr);

// Does what a request other than the windows asks for, with the store the export reads,
// printing to the standard output and error, and gives the exit status. A usage error prints
// its one line.
int run(const workbook::Engine& engine, core::Store& store, const Request& request);

// For main() when the request is not for the windows: makes the application object the
// request needs, one that needs no display, and runs the request on the user's store.
int runWithoutWindows(int& argc, char** argv, const workbook::Engine& engine,
                      const Request& request);

} // namespace app
