/*
 * Checks what the seam's real modal dialogs return for a click, an Escape, an accept and a reject.
 * The calls under test block until their dialog closes, so each answer is queued with whenOpen
 * before the call, and the event loop that the dialog runs carries it out. The queued answer
 * checks what the dialog shows and then closes it, which lets the call return a value to compare.
 */
#include "ui/QtDialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

// The windowed seam's own dialogs, answered by a person's clicks and keys.
namespace {

// Runs `answer` on the modal dialog once it is open.
void whenOpen(std::function<void(QWidget&)> answer) {
    // A zero timer does not fire here but on the next turn of an event loop, which is the dialog's
    // own once the blocking call has opened it.
    QTimer::singleShot(0, [answer = std::move(answer)] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        answer(*dialog);
    });
}

// Compares the whole caption, so a caption that differs by one character gives null.
QPushButton* button(QWidget& dialog, const QString& text) {
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

} // namespace

TEST(QtDialogs, ChoiceAnswersTheClickedButtonsIndexAndEscapeNone) {
    dialogs::QtDialogs seam;
    const QStringList buttons{"Add Below the List", "Replace the List", "Cancel"};
    for (int index = 0; index < buttons.size(); ++index) {
        // Capturing `index` by reference holds because the answer runs inside the choice call
        // below, within the same turn of the loop.
        whenOpen([&](QWidget& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Import"));
            QPushButton* chosen = button(dialog, buttons[index]);
            ASSERT_NE(chosen, nullptr);
            chosen->click();
        });
        EXPECT_EQ(seam.choice(QStringLiteral("2 contacts"), QStringLiteral("Import"), buttons),
                  index);
    }
    // Escape must give -1, not 2, the index of the "Cancel" button.
    whenOpen([](QWidget& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
    EXPECT_EQ(seam.choice(QStringLiteral("2 contacts"), QStringLiteral("Import"), buttons), -1);
}

TEST(QtDialogs, TextInputShowsTheTextAndCancelGivesNothing) {
    dialogs::QtDialogs seam;
    whenOpen([](QWidget& dialog) {
        auto* edit = dialog.findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), QStringLiteral("Old Title"));
        edit->setText(QStringLiteral("New Title"));
        qobject_cast<QInputDialog*>(&dialog)->accept();
    });
    EXPECT_EQ(seam.textInput(QStringLiteral("Sheet Title"), QStringLiteral("Title:"),
                             QStringLiteral("Old Title")),
              std::optional<QString>(QStringLiteral("New Title")));
    // A rejected input gives nullopt, which a caller can tell from an accepted empty text.
    whenOpen([](QWidget& dialog) { qobject_cast<QDialog*>(&dialog)->reject(); });
    EXPECT_EQ(seam.textInput(QStringLiteral("Sheet Title"), QStringLiteral("Title:"),
                             QStringLiteral("Old Title")),
              std::nullopt);
}
