/*
 * Runs the program's modal dialogs with Qt widgets and turns the user's action into plain return
 * values. Dialogs are created on the stack over the active window, and their widgets are read
 * after exec() returns and before the dialog is destroyed. Dismissal has its own value in each
 * kind of method, such as an empty string, nullopt, -1 or false. The open and save dialogs share
 * the optional store: lastFolder supplies the starting folder and rememberFolder saves the new
 * one, both under a key made from the dialog's title.
 */
#include "ui/dialogs/QtDialogs.h"

#include "core/SettingsStore.h"
#include "ui/dialogs/DirectoryLoginDialog.h"
#include "ui/dialogs/ImportPreviewDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpacerItem>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace ui {
namespace {

// "Description|pattern|Description|pattern|" becomes Qt's "Description (pattern)", one an
// entry, joined by ";;" for the dialog.
QStringList qtFilters(const QString& filter) {
    // The closing bar leaves an empty last part, which the pairwise loop passes over:
    // "Text|*.txt|All|*.*|" splits into five parts, and i takes 0 and 2 but not 4.
    const QStringList parts = filter.split('|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString entry = parts[i];
        // A description that already names its pattern, such as "Text (*.txt)", is used as it is,
        // so the pattern is not shown twice.
        if (!entry.contains(parts[i + 1]))
            entry += QStringLiteral(" (%1)").arg(parts[i + 1]);
        filters << entry;
    }
    return filters;
}

const QString kFolderKeyPrefix = QStringLiteral("Folder ");

// Room a title bar takes beside its title: the window's icon and three buttons.
constexpr int kTitleBarExtras = 4 * 32;

// A box of a short text is as narrow as its text, which cuts its title off on a title bar.
// Title bars often draw a larger, bold font, so the title is measured in one.
void widenForTitle(QMessageBox& box, const QString& caption) {
    QFont titleFont = box.font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    const int wanted = QFontMetrics(titleFont).horizontalAdvance(caption) + kTitleBarExtras;
    // The spacer needs a grid to go into; with another kind of layout the box keeps its natural
    // width.
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    // The box fixes its own size from its layout, so the width goes in as a spacer.
    grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

// Shares ownership of the store. Until one is given, or after a null one, lastFolder returns
// nothing and rememberFolder does nothing.
void QtDialogs::rememberFoldersIn(std::shared_ptr<core::Store> store) {
    m_store = std::move(store);
}

// Returns an empty string when there is no store, nothing was saved, or the saved folder no longer
// exists; the file dialog then picks its own starting place.
QString QtDialogs::lastFolder(const QString& title) const {
    if (!m_store)
        return QString();
    const QString folder = m_store->getSetting(kFolderKeyPrefix + title);
    return !folder.isEmpty() && QDir(folder).exists() ? folder : QString();
}

// A folder that cannot be remembered is not worth a message.
void QtDialogs::rememberFolder(const QString& title, const QString& chosenPath) const {
    if (!m_store || chosenPath.isEmpty())
        return;
    try {
        // Keeps the folder without the file name: choosing "/data/lists/a.csv" stores
        // "/data/lists".
        m_store->saveSetting(kFolderKeyPrefix + title, QFileInfo(chosenPath).absolutePath());
    } catch (const std::exception&) {
    }
}

// The style packs icon, buttons and default button into one integer, taken apart here with masks.
// Styles other than YesNo show a single OK button.
int QtDialogs::messageBox(const QString& text, int style, const QString& caption) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(caption);
    box.setText(text);
    switch (style & core::IconPart) {
    case core::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case core::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case core::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case core::Information:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        box.setIcon(QMessageBox::NoIcon);
    }
    const bool yesNo = (style & core::ButtonsPart) == core::YesNo;
    if (yesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // With DefaultButton2 set, pressing Enter answers No, which suits questions where a hasty
        // Yes would do harm.
        box.setDefaultButton((style & core::DefaultButton2) ? QMessageBox::No : QMessageBox::Yes);
        // Escape and the close button count as No, so dismissing a question never agrees to it.
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    widenForTitle(box, caption);
    const int clicked = box.exec();
    // A box with just OK returns Ok however it was closed, Escape included.
    if (!yesNo)
        return core::Ok;
    return clicked == QMessageBox::Yes ? core::Yes : core::No;
}

// Returns the chosen path, completed with the selected filter's suffix, or an empty string when
// cancelled. Because the dialog does not ask about overwriting, the caller has to check the
// returned path before writing to it.
QString QtDialogs::saveFileName(const QString& title, const QString& filter,
                                const QString& initialName) {
    const QStringList filters = qtFilters(filter);
    QFileDialog dialog(QApplication::activeWindow(), title, lastFolder(title),
                       filters.join(QStringLiteral(";;")));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The program asks its own overwrite question, about the name with its extension.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.selectFile(initialName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    // One index serves both lists, so filterPatterns must give its patterns in the same order as
    // qtFilters gives its entries. When the selected filter is not found the index is -1 and the
    // path stays as typed.
    const qsizetype chosenFilter = filters.indexOf(dialog.selectedNameFilter());
    const QStringList patterns = core::filterPatterns(filter);
    QString path = dialog.selectedFiles().constFirst();
    if (chosenFilter >= 0 && chosenFilter < patterns.size())
        path = core::withFilterSuffix(path, patterns[chosenFilter]);
    rememberFolder(title, path);
    return path;
}

std::optional<core::SortChoice> QtDialogs::sortChoice(const QStringList& columns,
                                                      const core::SortChoice& initial) {
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("SortDialog"));
    dialog.setWindowTitle(QStringLiteral("Sort"));
    auto* column = new QComboBox(&dialog);
    column->addItems(columns);
    // Brings a stale column into range: with five columns, 9 becomes 4 and -1 becomes 0. An empty
    // list leaves the box without a current item, which the check after exec() turns into nullopt.
    column->setCurrentIndex(qBound(0, initial.column, qMax(0, int(columns.size()) - 1)));
    // The two radio buttons exclude each other because they have the same parent, so checking one
    // is enough.
    auto* ascending = new QRadioButton(QStringLiteral("&Ascending"), &dialog);
    auto* descending = new QRadioButton(QStringLiteral("&Descending"), &dialog);
    (initial.order == Qt::DescendingOrder ? descending : ascending)->setChecked(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Sort &by:"), column);
    form->addRow(QString(), ascending);
    form->addRow(QString(), descending);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted || column->currentIndex() < 0)
        return std::nullopt;
    return core::SortChoice{column->currentIndex(),
                            descending->isChecked() ? Qt::DescendingOrder : Qt::AscendingOrder};
}

QString QtDialogs::openFileName(const QString& title, const QString& filter) {
    QFileDialog dialog(QApplication::activeWindow(), title, lastFolder(title),
                       qtFilters(filter).join(QStringLiteral(";;")));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Cancelling returns before rememberFolder, so the folder from the last real choice stays in
    // place.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    const QString path = dialog.selectedFiles().constFirst();
    rememberFolder(title, path);
    return path;
}

std::optional<core::DirectoryLogin> QtDialogs::directoryLogin(const core::DirectoryLogin& initial) {
    DirectoryLoginDialog dialog(initial, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.login();
}

// Accepting an empty line returns an empty string, while cancelling returns nullopt; callers can
// tell the two apart.
std::optional<QString> QtDialogs::textInput(const QString& title, const QString& label,
                                            const QString& text) {
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setTextValue(text);
    // Wide enough to show the text it starts with whole, as far as the screen allows.
    const int wanted = dialog.fontMetrics().horizontalAdvance(text) + 80;
    // Without a screen the limit equals the wanted width and has no effect.
    const QScreen* screen = dialog.screen();
    const int widest = screen ? screen->availableGeometry().width() * 3 / 4 : wanted;
    // The size hint is the lower bound and three quarters of the screen caps the wish: on a screen
    // 1920 wide, a text of 500 pixels asks for 580 and gets it, while one of 2000 asks for 2080
    // and gets 1440, unless the hint is larger.
    dialog.resize(std::max(dialog.sizeHint().width(), std::min(wanted, widest)),
                  dialog.sizeHint().height());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

// Returns the position of the clicked button in the given list, or -1 when the box was dismissed.
// The first button is the default.
int QtDialogs::choice(const QString& text, const QString& caption, const QStringList& buttons) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(caption);
    box.setText(text);
    box.setIcon(QMessageBox::Question);
    QList<QPushButton*> added;
    for (const QString& label : buttons)
        added << box.addButton(label, QMessageBox::AcceptRole);
    if (!added.isEmpty())
        box.setDefaultButton(added.constFirst());
    // Escape and the title bar's close button choose nothing.
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    // The hidden button exists to give Escape something to press. It is left out of the added
    // list, so indexOf finds nothing and yields -1.
    cancel->hide();
    box.setEscapeButton(cancel);
    box.exec();
    return int(added.indexOf(qobject_cast<QPushButton*>(box.clickedButton())));
}

// The result of exec() is not needed here, because answer() looks at the dialog's result itself.
core::ImportAnswer QtDialogs::importPreview(core::ImportPreview& preview) {
    ImportPreviewDialog dialog(preview, QApplication::activeWindow());
    dialog.exec();
    return dialog.answer();
}

// Returns false without calling the callback when the user cancels; otherwise the callback runs
// before this returns, on the printer the dialog has set up.
bool QtDialogs::print(const QString& title, const QPageLayout& page, int pageCount,
                      const std::function<void(QPrinter&)>& print) {
    QPrinter printer(QPrinter::HighResolution);
    // The dialog shows the printer's page: the one that will print, not the printer's default.
    printer.setFullPage(false);
    printer.setPageLayout(page);
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setWindowTitle(title);
    // A page range is offered from two pages up. For seven pages the limits are 1 to 7 and the
    // range starts out as all of them.
    if (pageCount > 1) {
        dialog.setMinMax(1, pageCount);
        printer.setFromTo(1, pageCount);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The chosen page range is carried on the printer and not applied here, so the callback has to
    // read it from there.
    print(printer);
    return true;
}

void QtDialogs::printPreview(const QString& title, const std::function<void(QPrinter&)>& paint) {
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog dialog(&printer, QApplication::activeWindow());
    dialog.setWindowTitle(title);
    // Qt asks for painting whenever the preview has to be rebuilt, for example after a change of
    // orientation, so the callback may run several times. Capturing it by reference holds because
    // exec() blocks until the dialog closes.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&paint](QPrinter* target) { paint(*target); });
    dialog.exec();
}

// Choices travel as list positions, so the order of the items in each box is part of the contract
// with core::PageSetupChoice; reordering them would change what existing values mean.
std::optional<core::PageSetupChoice> QtDialogs::pageSetup(const core::PageSetupChoice& current) {
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("Page Setup"));
    auto* form = new QFormLayout;
    const auto combo = [&](const QString& label, const QStringList& items, int chosen) {
        auto* box = new QComboBox(&dialog);
        box->addItems(items);
        // An out-of-range value falls to the nearest item: for three items, -1 becomes 0 and 7
        // becomes 2. The list must not be empty, or the upper bound would lie below the lower one.
        box->setCurrentIndex(std::clamp(chosen, 0, int(items.size()) - 1));
        form->addRow(label, box);
        return box;
    };
    QComboBox* layout =
        combo(QStringLiteral("&Layout:"),
              {QStringLiteral("One page"), QStringLiteral("Pages"), QStringLiteral("Directory")},
              current.layout);
    QComboBox* columns = combo(
        QStringLiteral("&Column widths:"),
        {QStringLiteral("As laid out"), QStringLiteral("Fitted to the list")}, current.columns);
    QComboBox* paper = combo(QStringLiteral("&Paper:"),
                             {QStringLiteral("A4"), QStringLiteral("Letter")}, current.paper);
    QComboBox* orientation =
        combo(QStringLiteral("&Orientation:"),
              {QStringLiteral("Landscape"), QStringLiteral("Portrait")}, current.orientation);
    auto* note = new QLabel(QStringLiteral(
        "\"One page\" fits the sheet to one page. \"Pages\" prints it at full size, one page "
        "wide and as many pages tall as the list needs, with the header row on every page. "
        "\"Directory\" prints a phone directory in columns; it has no workbook form, so the "
        "saved workbook is the sheet as \"Pages\" prints it."));
    note->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* column = new QVBoxLayout(&dialog);
    column->addLayout(form);
    column->addWidget(note);
    column->addWidget(buttons);
    dialog.setMinimumWidth(420);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The values are given by position, so their order has to match the order of the members in
    // core::PageSetupChoice.
    return core::PageSetupChoice{layout->currentIndex(), columns->currentIndex(),
                                 paper->currentIndex(), orientation->currentIndex()};
}

} // namespace ui
