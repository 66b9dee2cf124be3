#include "ui/QtDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QMessageBox>
#include <QRadioButton>
#include <QStringList>
#include <QVBoxLayout>

namespace dialogs {

int QtDialogs::messageBox(const QString& text, int style, const QString& caption) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(caption);
    box.setText(text);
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
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    const int clicked = box.exec();
    if (!yesNo)
        return Ok;
    return clicked == QMessageBox::Yes ? Yes : No;
}

QString QtDialogs::saveFileName(const QString& title, const QString& filter,
                                const QString& initialName) {
    // "Description|pattern|Description|pattern|" becomes Qt's "Description (pattern);;..."
    const QStringList parts = filter.split('|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString entry = parts[i];
        if (!entry.contains(parts[i + 1]))
            entry += QStringLiteral(" (%1)").arg(parts[i + 1]);
        filters << entry;
    }
    QFileDialog dialog(QApplication::activeWindow(), title, QString(), filters.join(";;"));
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
    column->setCurrentIndex(qBound(0, initial.column, qMax(0, int(columns.size()) - 1)));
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
    return SortChoice{column->currentIndex(),
                      descending->isChecked() ? Qt::DescendingOrder : Qt::AscendingOrder};
}

} // namespace dialogs
