/*
 * Opens the main window and the preview window for real and checks them as assistive technology
 * meets them. Each test shows its window and waits until it is active, walks the focus with
 * simulated Tab presses while collecting object names, and then asks Qt's accessibility interfaces
 * for names and roles. The window has to be active before the walk, because the focus widget that
 * the walk reads belongs to the active window.
 */
#include "phonelist/model/PhoneList.h"
#include "phonelist/store/BackgroundStoreWriter.h"
#include "tests/support/RequiredChild.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServices.h"
#include "ui/main/MainWindow.h"
#include "ui/main/PhoneListGrid.h"
#include "ui/preview/PreviewWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

// What a screen reader and a person without a mouse need: every control reached by the
// keyboard alone, each with a name and a role to read out, and the grid telling its columns.
namespace {

// The widgets that get the focus, from `start` on, as Tab (Ctrl+Tab inside the grid, where Tab
// moves between cells) is pressed until the focus comes back round.
QSet<QString> reachedByKeyboard(QWidget& start) {
    // The start is focused first and recorded before any key is pressed, so it belongs to the
    // result as well.
    start.setFocus(Qt::TabFocusReason);
    QSet<QString> reached;
    // The count bounds the walk, as nothing here notices that the focus has come round; widgets
    // met again merge in the set. A window with more than thirty stops would need a higher bound.
    for (int press = 0; press < 30; ++press) {
        QWidget* focused = QApplication::focusWidget();
        if (!focused)
            break;
        reached << focused->objectName();
        const bool inGrid = qobject_cast<ui::PhoneListGrid*>(focused) != nullptr;
        QTest::keyClick(focused, Qt::Key_Tab, inGrid ? Qt::ControlModifier : Qt::NoModifier);
    }
    return reached;
}

// A failed ASSERT leaves this helper alone, so the caller still goes on to its next control; the
// object name in each message tells which one failed.
void expectNamedWithRole(QWidget& window, const QString& objectName, QAccessible::Role role) {
    auto* widget = window.findChild<QWidget*>(objectName);
    ASSERT_NE(widget, nullptr) << objectName.toStdString();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    ASSERT_NE(accessible, nullptr) << objectName.toStdString();
    // Trimmed first, so a name made of spaces counts as no name.
    EXPECT_FALSE(accessible->text(QAccessible::Name).trimmed().isEmpty())
        << objectName.toStdString();
    EXPECT_EQ(accessible->role(), role) << objectName.toStdString();
}

void showActive(QWidget& window) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

TEST(Accessibility, MainWindowControlsAreReachedByKeyboardAndNamedAndTheGridTellsItsColumns) {
    tests::FreshEnvironment env;
    const core::Services services = tests::quietServices(env);
    phonelist::PhoneList list;
    // Locals are destroyed in reverse order: the window goes before the writer it was given, and
    // the writer before the list and the environment.
    phonelist::BackgroundStoreWriter storeWriter(list, services.store,
                                                 ui::MainWindow::writeFailureNotice(services));
    ui::MainWindow form(list, services, storeWriter, workbook::Engine(), {});
    form.load();
    showActive(form);

    const QStringList buttons{"PushButton22", "PushButton2_0", "PushButton3", "PushButton2_1"};
    const QSet<QString> reached =
        reachedByKeyboard(*tests::requiredChild<QPushButton>(form, "PushButton22"));
    // The grid is looked for along with the buttons, which shows that the focus gets into it; the
    // buttons behind it show that Ctrl+Tab gets out again.
    for (const QString& name : buttons + QStringList{"DataGrid1"})
        EXPECT_TRUE(reached.contains(name))
            << name.toStdString() << " is out of the keyboard's reach";
    for (const QString& name : buttons)
        expectNamedWithRole(form, name, QAccessible::Button);
    expectNamedWithRole(form, QStringLiteral("DataGrid1"), QAccessible::Table);

    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(
        tests::requiredChild<ui::PhoneListGrid>(form, "DataGrid1"));
    ASSERT_NE(grid, nullptr);
    // Null unless the interface offers table access, so this is checked apart from the Table role
    // above.
    QAccessibleTableInterface* table = grid->tableInterface();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->columnCount(), 8);
    QStringList headers;
    // Descriptions are gathered in column order, so two swapped headers fail the comparison as a
    // missing one does.
    for (int c = 0; c < table->columnCount(); ++c)
        headers << table->columnDescription(c);
    EXPECT_EQ(headers, (QStringList{"Last Name", "First Name", "Spouse/Kids", "Address",
                                    "Home Number", "Work Number", "Cell Number", "E-mail"}));
}

TEST(Accessibility, PreviewButtonsAreReachedByKeyboardAndEveryControlIsNamed) {
    tests::FreshEnvironment env;
    const core::Services services = tests::quietServices(env);
    phonelist::PhoneList list;
    ui::PreviewWindow form{list, services, workbook::Engine(), nullptr};
    showActive(form);

    const QStringList buttons{"PushButton1", "PushButton2", "PushButton8", "PushButton6"};
    auto* first = form.findChild<QWidget*>(buttons.first());
    ASSERT_NE(first, nullptr);
    const QSet<QString> reached = reachedByKeyboard(*first);
    for (const QString& name : buttons) {
        EXPECT_TRUE(reached.contains(name))
            << name.toStdString() << " is out of the keyboard's reach";
        expectNamedWithRole(form, name, QAccessible::Button);
    }
    expectNamedWithRole(form, QStringLiteral("HScroll1"), QAccessible::ScrollBar);
    expectNamedWithRole(form, QStringLiteral("VScroll1"), QAccessible::ScrollBar);
    // For the picture a name is required but no particular role, so expectNamedWithRole does not
    // fit here.
    auto* picture = form.findChild<QWidget*>(QStringLiteral("Picture2"));
    ASSERT_NE(picture, nullptr);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(picture);
    ASSERT_NE(accessible, nullptr);
    EXPECT_FALSE(accessible->text(QAccessible::Name).trimmed().isEmpty());
}

} // namespace
