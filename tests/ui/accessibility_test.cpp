#include "phonelist/PhoneList.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServices.h"
#include "ui/MainWindow.h"
#include "ui/PreviewWindow.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QScrollBar>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

// Every control a person works with has a name that assistive technology can read out.
void expectNamed(QWidget& window, const QStringList& objectNames) {
    for (const QString& name : objectNames) {
        auto* widget = window.findChild<QWidget*>(name);
        ASSERT_NE(widget, nullptr) << name.toStdString();
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(accessible, nullptr) << name.toStdString();
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty()) << name.toStdString();
    }
}

TEST(Accessibility, MainWindowControlsHaveNames) {
    testsupport::FreshEnvironment env;
    const Services services = testsupport::quietServices(env);
    phonelist::PhoneList list;
    MainWindow form(list, services, sheet::Engine(), {});
    expectNamed(form,
                {"PushButton22", "PushButton2_0", "PushButton3", "PushButton2_1", "DataGrid1"});
}

TEST(Accessibility, PreviewControlsHaveNamesAndButtonsTakeTheKeyboard) {
    testsupport::FreshEnvironment env;
    const Services services = testsupport::quietServices(env);
    phonelist::PhoneList list;
    PreviewWindow form{list, services, sheet::Engine(), nullptr};
    expectNamed(form, {"PushButton1", "PushButton2", "PushButton8", "PushButton6", "Picture2",
                       "HScroll1", "VScroll1"});
    for (auto* button : form.clientArea()->findChildren<QAbstractButton*>())
        EXPECT_TRUE(button->focusPolicy() & Qt::TabFocus) << button->objectName().toStdString();
}

} // namespace
