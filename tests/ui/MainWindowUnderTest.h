#pragma once

#include "core/Services.h"
#include "phonelist/model/PhoneList.h"
#include "phonelist/store/BackgroundStoreWriter.h"
#include "report/sheet/WindowPorts.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "ui/main/MainWindow.h"
#include "workbook/automation/Engine.h"

#include <QStringList>

#include <memory>

class QAction;
class QMenu;

namespace tests {

// The item of the menu whose text, mnemonic marks left out, is `text`; null when there is none.
QAction* menuItem(QMenu* menu, const QString& text);

// The main window as the program opens it, with what it stands on: a fresh environment, the
// scripted dialogs, quiet services, the workbook engine, the list and its store writer. Window
// tests derive their fixtures from it and change the services or the preview before start().
class MainWindowUnderTest {
public:
    // How start() leaves the window: exposed, or active too for the tests that type into it.
    enum class Showing { Exposed, Active };

    explicit MainWindowUnderTest(Showing showing = Showing::Exposed);

    // The store writer and the window on it, not loaded yet.
    void makeWindow();
    // Makes the window, loads it and shows it, as the program's start does.
    void start();
    // The window goes and right after it the writer, so a write still waiting is dropped with
    // the window, as at the program's end.
    void dropWindow();
    // The store as a previous closing left it: one last name per row, each with a home number.
    void storeRows(const QStringList& lastNames);

    FreshEnvironment env;
    ScriptedDialogs dialogs;
    core::Services services;
    workbook::Engine engine;
    // What the window's previews come from; none unless the fixture gives one.
    report::PreviewFactory makePreview;
    phonelist::PhoneList list;
    // Declared before the window, so that the window goes first without dropWindow() too.
    std::unique_ptr<phonelist::BackgroundStoreWriter> storeWriter;
    std::unique_ptr<ui::MainWindow> form;

private:
    Showing m_showing;
};

} // namespace tests
