/*
 * Builds the main window on quiet services and scripted dialogs and brings it up for a test.
 * start() makes, loads and shows it in that order, and dropWindow() takes it down before the
 * writer it was given.
 */
#include "tests/ui/MainWindowUnderTest.h"

#include "tests/support/TestServices.h"
#include "tests/ui/StoredRows.h"

#include <QAction>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace tests {

MainWindowUnderTest::MainWindowUnderTest(Showing showing)
    : services(quietServices(env, dialogs)), m_showing(showing) {}

void MainWindowUnderTest::makeWindow() {
    // The window is built on the writer, so the writer has to exist first.
    storeWriter = std::make_unique<phonelist::BackgroundStoreWriter>(
        list, services.store, ui::MainWindow::writeFailureNotice(services));
    form = std::make_unique<ui::MainWindow>(list, services, *storeWriter, engine, makePreview);
}

void MainWindowUnderTest::start() {
    makeWindow();
    form->load();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    if (m_showing == Showing::Active) {
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
}

void MainWindowUnderTest::dropWindow() {
    form.reset();
    storeWriter.reset();
}

void MainWindowUnderTest::storeRows(const QStringList& lastNames) {
    storeLastNames(env.store(), lastNames);
}

QAction* menuItem(QMenu* menu, const QString& text) {
    // text() returns a copy, so removing the marks leaves the action as it is.
    for (QAction* action : menu->actions())
        if (action->text().remove('&') == text)
            return action;
    return nullptr;
}

} // namespace tests
