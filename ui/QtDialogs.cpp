/*
 * Asks the user through modal Qt dialogs placed over the active window and returns each answer as
 * a plain value. A cancelled dialog shows in the result: an empty string for a file name, an empty
 * optional for a sort, a login or a text, -1 for a choice and false for printing. Each dialog
 * lives only for its call, so no state passes from one question to the next.
 */
#include "ui/QtDialogs.h"

#include "ui/DirectoryLoginDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QVBoxLayout>

namespace dialogs {
namespace {

// "Description|pattern|Description|pattern|" becomes Qt's "Description (pattern);;..."
QString qtFilters(const QString& filter) {
    const QStringList parts = filter.split('|');
    QStringList filters;
    // Parts are taken in pairs. The closing bar in "Excel Files (*.xls)|*.xls|" leaves an empty
    // third part, which has no partner and is passed over.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString entry = parts[i];
        // A description that already names its pattern stays as it is, while "All|*.*" becomes
        // "All (*.*)".
        if (!entry.contains(parts[i + 1]))
            entry += QStringLiteral(" (%1)").arg(parts[i + 1]);
        filters << entry;
    }
    return filters.join(";;");
}

} // namespace

int QtDialogs::messageBox(const QString& text, int style, const QString& caption) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(caption);
    box.setText(text);
    // The style packs the icon and the buttons into one number, so each is masked out before it is
    // compared.
    switch (style & 0x70) {
    case 16:
        box.setIcon(QMessageBox::Critical);
        break;
    case Question:
        box.setIcon(QMessageBox::Question);
        break;
    case Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case Information:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        box.setIcon(QMessageBox::NoIcon);
    }
    const bool yesNo = (style & 0x7) == YesNo;
    if (yesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton((style & DefaultButton2) ? QMessageBox::No : QMessageBox::Yes);
        // Escape or closing the box counts as No, even when Yes is the default button.
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    const int clicked = box.exec();
    // A box with just an OK button returns Ok however it was closed.
    if (!yesNo)
        return Ok;
    return clicked == QMessageBox::Yes ? Yes : No;
}

QString QtDialogs::saveFileName(const QString& title, const QString& filter,
                                const QString& initialName) {
    QFileDialog dialog(QApplication::activeWindow(), title, QString(), qtFilters(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The program asks its own overwrite question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.selectFile(initialName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

std::optional<SortChoice> QtDialogs::sortChoice(const QStringList& columns,
                                                const SortChoice& initial) {
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("SortDialog"));
    dialog.setWindowTitle(QStringLiteral("Sort"));
    auto* column = new QComboBox(&dialog);
    column->addItems(columns);
    // An index out of range is brought back into it: 9 with four columns selects the last, 3. With
    // no columns the list has no current entry, and the check after exec then returns no choice.
    column->setCurrentIndex(qBound(0, initial.column, qMax(0, int(columns.size()) - 1)));
    auto* ascending = new QRadioButton(QStringLiteral("&Ascending"), &dialog);
    auto* descending = new QRadioButton(QStringLiteral("&Descending"), &dialog);
    (initial.order == Qt::DescendingOrder ? descending : ascending)->setChecked(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Created without a parent; addLayout below hands it to the dialog's layout, and everything
    // goes when the dialog leaves scope.
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Sort &by:"), column);
    form->addRow(QString(), ascending);
    form->addRow(QString(), descending);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted || column->currentIndex() < 0)
        return std::nullopt;
    return SortChoice{column->currentIndex(),
                      descending->isChecked() ? Qt::DescendingOrder : Qt::AscendingOrder};
}

QString QtDialogs::openFileName(const QString& title, const QString& filter) {
    QFileDialog dialog(QApplication::activeWindow(), title, QString(), qtFilters(filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

std::optional<DirectoryLogin> QtDialogs::directoryLogin(const DirectoryLogin& initial) {
    DirectoryLoginDialog dialog(initial, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The dialog is closed by now but still exists, so its fields can be read.
    return dialog.login();
}

std::optional<QString> QtDialogs::textInput(const QString& title, const QString& label,
                                            const QString& text) {
    // Tells an accepted empty text from Cancel, since getText returns an empty string for both.
    bool accepted = false;
    const QString typed = QInputDialog::getText(QApplication::activeWindow(), title, label,
                                                QLineEdit::Normal, text, &accepted);
    if (!accepted)
        return std::nullopt;
    return typed;
}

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
    cancel->hide();
    box.setEscapeButton(cancel);
    box.exec();
    // The result is the position in the given labels, whatever order the platform shows the
    // buttons in. The hidden Cancel button is not in the list, so it gives -1.
    return int(added.indexOf(qobject_cast<QPushButton*>(box.clickedButton())));
}

bool QtDialogs::print(const QString& title, const std::function<void(QPrinter&)>& print) {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setWindowTitle(title);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The callback gets a printer that exists only during this call and must not keep the
    // reference. True means the dialog was accepted and the callback returned, not that the pages
    // were printed.
    print(printer);
    return true;
}

} // namespace dialogs
