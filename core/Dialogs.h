#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The one way the program asks the user anything. The real seam shows Qt dialogs;
// tests install a scripted one that records every box and answers from a script.
namespace dialogs {

// Message box styles, combined by adding them.
enum Style : int {
    OkOnly = 0,
    YesNo = 4,
    Question = 32,
    Exclamation = 48,
    Information = 64,
    DefaultButton2 = 256,
};

// Answers.
enum Answer : int { Ok = 1, Yes = 6, No = 7 };

// What the sort dialog asks for: a column (counted from 0) and a direction.
struct SortChoice {
    int column = 0;
    Qt::SortOrder order = Qt::AscendingOrder;
    bool operator==(const SortChoice&) const = default;
};

class DialogSeam {
public:
    virtual ~DialogSeam() = default;
    // Shows a modal box; caption is never empty here. Returns an Answer.
    virtual int messageBox(const QString& text, int style, const QString& caption) = 0;
    // Shows the modal Save dialog. filter is in the classic "Description|pattern|" form.
    // Returns the chosen path exactly as chosen, or an empty string on Cancel.
    virtual QString saveFileName(const QString& title, const QString& filter,
                                 const QString& initialName) = 0;
    // Shows the modal sort dialog over the named columns, starting from `initial`. Returns
    // the choice, or nothing on Cancel. A seam that cannot ask cancels.
    virtual std::optional<SortChoice> sortChoice(const QStringList& columns,
                                                 const SortChoice& initial);
};

// The seam in use. Until the program installs its windowed one (or a test its scripted one),
// boxes are answered without being shown.
DialogSeam& current();
// Installs a seam (nullptr goes back to answering unattended). The caller keeps ownership.
void install(DialogSeam* seam);

// A message box; a box given no caption shows the application title.
int MsgBox(const QString& text, int style = OkOnly, const QString& caption = QString());

// The sort dialog through the seam in use.
std::optional<SortChoice> askSort(const QStringList& columns, const SortChoice& initial = {});

// The application title, "Brindlemark".
QString applicationTitle();

} // namespace dialogs
