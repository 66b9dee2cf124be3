#pragma once

#include "core/ImportPreview.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Only named here: the print request hands the printer the user set up to the caller, and
// core itself never prints.
class QPageLayout;
class QPrinter;

// The one way the program asks the user anything. The program hands its windowed seam, which
// shows Qt dialogs, to what asks; tests hand a scripted one that records every box and answers
// from a script.
namespace core {

// Message box styles, combined by adding them: the buttons, an icon and the default button.
enum Style : int {
    OkOnly = 0,
    YesNo = 4,
    Critical = 16,
    Question = 32,
    Exclamation = 48,
    Information = 64,
    DefaultButton2 = 256,
    ButtonsPart = 0x7, // the bits of a style that choose its buttons
    IconPart = 0x70,   // and those that choose its icon
};

// Answers.
enum Answer : int { Ok = 1, Yes = 6, No = 7 };

// What the sort dialog asks for: a column (counted from 0) and a direction.
struct SortChoice {
    int column = 0;
    Qt::SortOrder order = Qt::AscendingOrder;
    bool operator==(const SortChoice&) const = default;
};

// What "Page Setup..." chooses, each the position of its option in the dialog: layout 0 "One
// page", 1 "Pages", 2 "Directory"; columns 0 "As laid out", 1 "Fitted to the list"; paper 0
// A4, 1 Letter; orientation 0 landscape, 1 portrait.
struct PageSetupChoice {
    int layout = 0;
    int columns = 0;
    int paper = 0;
    int orientation = 0;
    bool operator==(const PageSetupChoice&) const = default;
};

// What the directory dialog asks for: the directory's address, the user to log in as (empty
// for anonymous), the password, whether to remember the address, the user and the CA file,
// and a CA certificate file to trust beside the system's (empty for none).
struct DirectoryLogin {
    QString url;
    QString user;
    QString password;
    bool remember = false;
    QString caFile;
    bool operator==(const DirectoryLogin&) const = default;
};

class DialogSeam {
public:
    virtual ~DialogSeam() = default;
    // Shows a modal box; caption is never empty here. Returns an Answer.
    virtual int messageBox(const QString& text, int style, const QString& caption) = 0;
    // Shows the modal Save dialog. filter is in the classic "Description|pattern|" form.
    // Returns the chosen path, a name typed without an extension given the chosen filter's
    // (see withFilterSuffix), or an empty string on Cancel.
    virtual QString saveFileName(const QString& title, const QString& filter,
                                 const QString& initialName) = 0;
    // Shows the modal sort dialog over the named columns, starting from `initial`. Returns
    // the choice, or nothing on Cancel. A seam that cannot ask cancels.
    virtual std::optional<SortChoice> sortChoice(const QStringList& columns,
                                                 const SortChoice& initial);
    // The requests below answer as Cancel unless a seam shows them, so a seam made only for
    // message boxes keeps working.
    // Shows the modal Open dialog for an existing file; filter as for saveFileName. Returns the
    // chosen path, or an empty string on Cancel.
    virtual QString openFileName(const QString& title, const QString& filter);
    // Asks for one line of text, showing `text` to begin with. Returns the text as typed, or
    // nothing on Cancel.
    virtual std::optional<QString> textInput(const QString& title, const QString& label,
                                             const QString& text);
    // A question with buttons of its own, the first the default. Returns the index of the
    // button chosen, or -1 when the box was closed without a choice.
    virtual int choice(const QString& text, const QString& caption, const QStringList& buttons);
    // Shows the modal directory dialog, filled in from `initial`, its password field masked.
    // Returns what was entered, or nothing on Cancel.
    virtual std::optional<DirectoryLogin> directoryLogin(const DirectoryLogin& initial);
    // Lets the user choose and set up a printer, showing `page` as the page that will print,
    // then hands it to print. A document of more than one page offers a range of its pages.
    // Returns false, and prints nothing, when the user cancelled.
    virtual bool print(const QString& title, const QPageLayout& page, int pageCount,
                       const std::function<void(QPrinter&)>& print);
    // Shows the pages `paint` draws on the printer it is given, with page navigation, zoom
    // and printing, until the user closes it.
    virtual void printPreview(const QString& title, const std::function<void(QPrinter&)>& paint);
    // Shows the Page Setup dialog at the current choice. Returns the choice, or nothing on
    // Cancel.
    virtual std::optional<PageSetupChoice> pageSetup(const PageSetupChoice& current);
    // Shows what an import found and lets the user change what each column feeds; the preview
    // follows every change. Returns the user's answer.
    virtual ImportAnswer importPreview(ImportPreview& preview);
};

// The seam that shows nothing: OK boxes are answered OK, questions No and every other dialog
// Cancel. It keeps no state, so one serves every caller without a window.
DialogSeam& unattended();

// A message box through the seam; a box given no caption shows the application title.
int messageBox(DialogSeam& seam, const QString& text, int style = OkOnly,
               const QString& caption = QString());

// The sort dialog through the seam.
std::optional<SortChoice> askSort(DialogSeam& seam, const QStringList& columns,
                                  const SortChoice& initial = {});

// The application title, "Brindlemark".
QString applicationTitle();

// The patterns of a filter in the classic "Description|pattern|" form, one an entry: "*.xls",
// "*.vcf *.vcard", "*".
QStringList filterPatterns(const QString& filter);

// The path as a Save dialog gives it for a filter's pattern: a file name without a dot gets
// the first extension the pattern names ("report" with "*.xls" becomes "report.xls"); a name
// with one, or a pattern that names none, leaves the path as it is.
QString withFilterSuffix(const QString& path, const QString& pattern);

} // namespace core
