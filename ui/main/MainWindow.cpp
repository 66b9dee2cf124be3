/*
 * Builds the main window and ties its parts together: the grid over the phone list's table, the
 * buttons and menus, the undo stack, the find bar and the background writer. The constructor makes
 * the controls, and load() then fills the list and binds the grid; until that has happened,
 * imports, exports and saving do nothing. Buttons and menu items lead to the same methods, which
 * go through the row commands or the editing controller, and the model's signals report the
 * changes to the writer. Closing saves the rows first and may be refused.
 */
#include "ui/main/MainWindow.h"

#include "ui/look/ClassicLook.h"
#include "ui/main/DirectoryCommands.h"
#include "ui/main/GenerationProgressWindow.h"

#include "core/FileChecks.h"
#include "core/FreedMemory.h"
#include "core/Services.h"
#include "core/StoreNotice.h"

#include "core/Dialogs.h"
#include "core/ErrorReport.h"
#include "phonelist/editing/PhoneListModel.h"
#include "phonelist/editing/RowCommands.h"
#include "phonelist/model/PhoneList.h"
#include "phonelist/store/PhoneListStore.h"
#include "report/sheet/EngineCheck.h"
#include "report/sheet/PhoneListReport.h"
#include "report/sheet/RunningSpreadsheetGuard.h"
#include "ui/look/AppIcon.h"
#include "ui/look/Skin.h"
#include "ui/look/WindowPointer.h"
#include "ui/main/AboutBox.h"
#include "ui/main/ContactCommands.h"
#include "ui/main/CursorFollower.h"
#include "ui/main/EditingController.h"
#include "ui/main/FindBar.h"
#include "ui/main/HomePageVisit.h"
#include "ui/main/PhoneListGrid.h"
#include "ui/preview/PaperCommands.h"
#include "ui/splash/SplashWindow.h"
#include "ui/windowing/GrowingLayout.h"
#include "ui/windowing/MenuBarFrame.h"
#include "ui/windowing/RememberedSizes.h"
#include "ui/windowing/WindowPlacement.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QHideEvent>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTimer>
#include <QUndoStack>

#include <utility>

namespace ui {

namespace {

// The main window's buttons are white like its face.
QPushButton* makeButton(const QString& name, const QString& caption, QWidget* parent,
                        const QRect& geometry) {
    QPushButton* button = ui::button(name, caption, parent, geometry);
    ui::paintWhite(*button, {QPalette::Window, QPalette::Base, QPalette::Button});
    return button;
}

} // namespace

const QString MainWindow::kGridToolTip = QStringLiteral(
    "To enter Description select row and type Description. Then press Enter to finish changes.");

// The order matters: the pointer, the row commands and the change signals all use controls that
// buildControls() makes.
MainWindow::MainWindow(phonelist::PhoneList& list, const core::Services& services,
                       phonelist::BackgroundStoreWriter& storeWriter, workbook::Engine engine,
                       report::PreviewFactory makePreview)
    : QWidget(nullptr), m_phoneList(list), m_services(services), m_storeWriter(storeWriter),
      m_engine(std::move(engine)), m_windows(this, std::move(makePreview)), m_nameDraw(services) {
    setObjectName(QStringLiteral("Form1"));
    buildControls();
    m_pointer = new WindowPointer(this);
    m_pointer->setObjectName(QStringLiteral("WindowPointer"));
    // These four surfaces put the default pointer back when the mouse leaves a button, for which
    // the loop below asks for the custom one.
    m_pointer->setPointerOnMouseMove(this, report::MousePointer::Default);
    m_pointer->setPointerOnMouseMove(m_clientArea, report::MousePointer::Default);
    m_pointer->setPointerOnMouseMove(m_listFrame, report::MousePointer::Default);
    m_pointer->setPointerOnMouseMove(m_grid, report::MousePointer::Default);
    for (QPushButton* button : {m_startButton, m_deleteAllButton, m_rowButtons[0], m_rowButtons[1]})
        m_pointer->setPointerOnMouseMove(button, report::MousePointer::Custom);
    // The row commands reach the window through these three callbacks alone: the current row, the
    // drawing lock and the binding of the grid.
    m_rowCommands = std::make_unique<phonelist::RowCommands>(
        m_phoneList, m_services,
        phonelist::RowCommands::WindowParts{[this] { return m_grid->currentIndex().row(); },
                                            [this](bool locked) { lockDrawing(locked); },
                                            [this] { bindGrid(); }});
    writeChangesInTheBackground();
}

phonelist::BackgroundStoreWriter::FailureNotice
MainWindow::writeFailureNotice(const core::Services& services) {
    // The services are captured by reference and must outlive whoever holds the notice.
    return [&services](const QString& description) {
        core::messageBox(services.dialogs,
                         QStringLiteral("The telephone list could not be saved: %1\r\nYour "
                                        "changes are kept and will be saved with the next "
                                        "change or when you close the window.")
                             .arg(description),
                         core::Exclamation);
    };
}

// Connects the model's signals for edited cells, added and removed rows, resets and changed order
// to the writer, so a change reaches it whichever command made it.
void MainWindow::writeChangesInTheBackground() {
    const auto changed = [this] {
        // Binding the rows loaded at start-up changes nothing.
        if (m_rowsLoaded)
            m_storeWriter.listChanged();
    };
    connect(m_model, &QAbstractItemModel::dataChanged, this, changed);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, changed);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(m_model, &QAbstractItemModel::modelReset, this, changed);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, changed);
}

MainWindow::~MainWindow() {
    // Nothing may reach a window being destroyed through the signals of what it owns: its
    // history goes with it unannounced, and the table, which outlives it, is unbound quietly.
    m_undoStack->blockSignals(true);
    // Holds until the end of the destructor's body. A reset sent by the unbinding would otherwise
    // count as a change to be written and would reach the editing controller too.
    const QSignalBlocker quiet(m_model);
    m_model->setRecordSet(nullptr);
}

// Works from the outside in: the frame with its menu bar, the controls, the menus, then the
// growth. The menus come after the grid and the model because the editing controller made with
// them takes references to both.
void MainWindow::buildControls() {
    setFont(ui::arialBold(9));
    ui::paintWhite(*this, {QPalette::Window, QPalette::Base, QPalette::Button});
    // In twips, the size leaves a margin of 120 around the controls: 120 + 7800 + 120 = 8040
    // across, and the list frame ends at 600 + 4500 = 5100, which is 120 short of 5220.
    const MenuBarFrame frame = addMenuBarFrame(*this, QSize(ui::pixels(8040), ui::pixels(5220)));
    m_menuBar = frame.menuBar;
    m_clientArea = frame.clientArea;

    m_startButton =
        makeButton(QStringLiteral("PushButton22"), QStringLiteral("Start Creating Template"),
                   m_clientArea, ui::twipsRect(120, 120, 7800, 400));

    m_listFrame = new QGroupBox(QStringLiteral("Telephone List data:"), m_clientArea);
    m_listFrame->setObjectName(QStringLiteral("Frame2"));
    m_listFrame->setGeometry(ui::twipsRect(120, 600, 7800, 4500));
    ui::paintWhite(*m_listFrame, {QPalette::Window, QPalette::Base, QPalette::Button});

    m_grid = new PhoneListGrid(m_listFrame);
    m_grid->setObjectName(QStringLiteral("DataGrid1"));
    m_grid->setGeometry(ui::twipsRect(255, 300, 7290, 3540));
    m_grid->setFont(ui::arialBold(9));
    m_grid->horizontalHeader()->setFont(ui::arialBold(9));
    m_grid->verticalHeader()->setFont(ui::arialBold(9));
    m_grid->setAccessibleName(QStringLiteral("Telephone list"));
    m_grid->setAccessibleDescription(kGridToolTip);
    m_grid->setToolTip(kGridToolTip);
    // The cells are drawn on the viewport, a widget of its own, so the tip and the white face are
    // set on it as well.
    m_grid->viewport()->setToolTip(kGridToolTip);
    ui::paintWhite(*m_grid, {QPalette::Window, QPalette::Base, QPalette::Button});
    ui::paintWhite(*m_grid->viewport(), {QPalette::Window, QPalette::Base, QPalette::Button});
    m_model = new phonelist::PhoneListModel(m_services.dialogs, this);
    m_grid->setModel(m_model);

    // Index 0 inserts and index 1 deletes; "Delete All" stands between the two on the window but
    // not in the array.
    m_rowButtons[0] =
        makeButton(QStringLiteral("PushButton2_0"), QStringLiteral("Insert Below Selected Row"),
                   m_listFrame, ui::twipsRect(240, 3945, 3135, 405));
    m_deleteAllButton = makeButton(QStringLiteral("PushButton3"), QStringLiteral("Delete All"),
                                   m_listFrame, ui::twipsRect(3480, 3945, 1455, 405));
    // Ends at 5040 + 2505 = 7545, flush with the grid's right edge at 255 + 7290.
    m_rowButtons[1] =
        makeButton(QStringLiteral("PushButton2_1"), QStringLiteral("Delete Selected Row"),
                   m_listFrame, ui::twipsRect(5040, 3945, 2505, 405));

    // Tab order: the grid, then the buttons as laid out; the frame takes no focus.
    setTabOrder(m_grid, m_startButton);
    // Each pair begins with the widget the last one ended with; called in another order, the chain
    // would not hold together.
    setTabOrder(m_startButton, m_rowButtons[0]);
    setTabOrder(m_rowButtons[0], m_deleteAllButton);
    setTabOrder(m_deleteAllButton, m_rowButtons[1]);
    m_grid->setFocus();

    connect(m_startButton, &QPushButton::clicked, this, [this] { startCreatingTemplate(); });
    connect(m_deleteAllButton, &QPushButton::clicked, this, [this] { deleteAll(); });
    connect(m_rowButtons[0], &QPushButton::clicked, this, [this] { insertBelowSelectedRow(); });
    connect(m_rowButtons[1], &QPushButton::clicked, this, [this] { deleteSelectedRow(); });

    connect(m_model, &phonelist::PhoneListModel::cellEdited, this,
            [this](int, int column) { stampLastUpdated(column); });
    m_cursor = new CursorFollower(*m_grid, *m_model, this);
    buildMenus();
    // Has to follow buildMenus(), as it looks for the "Help" menu made there.
    buildViewMenu();
    // Carries out the pending layout now, so the growth is set up on a window whose parts have
    // their places.
    layout()->activate();
    buildGrowth();
}

// At the laid-out size everything is where it was laid out; a larger window gives the growth
// to the frame and the grid, widens the start button, and keeps the row buttons at the
// frame's bottom, left, middle and right as they are spread.
void MainWindow::buildGrowth() {
    // The client area's minimum size is the laid-out one, so growth is counted from there.
    m_growth = new GrowingLayout(*m_clientArea, m_clientArea->minimumSize());
    m_growth->add(*m_startButton, GrowingLayout::kWidensAtTop);
    m_growth->add(*m_listFrame, GrowingLayout::kGrows);
    m_growth->add(*m_grid, GrowingLayout::kGrows);
    // Equal shares on opposite edges move a button without resizing it. With 100 pixels more width
    // and 40 more height, the three go down by 40 and to the right by 0, 50 and 100.
    m_growth->add(*m_rowButtons[0], {0, 1, 0, 1});
    m_growth->add(*m_deleteAllButton, {0.5, 1, 0.5, 1});
    m_growth->add(*m_rowButtons[1], {1, 1, 1, 1});
    m_columnWidths = new ColumnWidthMemory(*m_grid, m_services);
    m_columnWidths->setObjectName(QStringLiteral("ColumnWidthMemory"));
}

// "View" goes before "Help" where there is one.
void MainWindow::buildViewMenu() {
    m_viewMenu = new QMenu(QStringLiteral("&View"), m_menuBar);
    m_viewMenu->setObjectName(QStringLiteral("ViewMenu"));
    QAction* before = nullptr;
    // The title holds a mnemonic mark, "&Help", so the mark is taken out of a copy of the text
    // before comparing. Without a match the menu is added at the end.
    for (QAction* action : m_menuBar->actions())
        if (action->menu() && action->text().remove(QLatin1Char('&')) == QLatin1String("Help"))
            before = action;
    if (before)
        m_menuBar->insertMenu(before, m_viewMenu);
    else
        m_menuBar->addMenu(m_viewMenu);
    m_viewMenu->addAction(QStringLiteral("Fit columns"), this, [this] { fitColumns(); });
}

void MainWindow::fitColumns() {
    m_columnWidths->fitToContents();
}

// Stores the window's size, which load() restores, together with the column widths. Called both
// when the program hides the window and when it closes.
void MainWindow::rememberSizes() {
    ui::store(*m_services.store, *this, core::WindowSizes::Window::Main);
    m_columnWidths->store();
}

// Items that repeat a button run exactly what the button runs.
void MainWindow::buildMenus() {
    m_fileMenu = m_menuBar->addMenu(QStringLiteral("&File"));
    m_fileMenu->setObjectName(QStringLiteral("FileMenu"));
    // Made first because it is the anchor: the import, export and paper items are inserted before
    // it, which keeps it last.
    m_quitAction = m_fileMenu->addAction(
        QStringLiteral("&Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q), this, [this] { close(); });

    m_editMenu = m_menuBar->addMenu(QStringLiteral("&Edit"));
    m_editMenu->setObjectName(QStringLiteral("EditMenu"));
    // Makes the undo stack and the editing controller, which the items added after it use once
    // they are triggered.
    addEditingCommands();
    m_editMenu->addAction(QStringLiteral("Insert Below Selected Row"), this,
                          [this] { insertBelowSelectedRow(); });
    m_editMenu->addAction(QStringLiteral("Delete Selected Row"), this,
                          [this] { deleteSelectedRow(); });
    m_editMenu->addAction(QStringLiteral("Delete All"), this, [this] { deleteAll(); });
    addContactActions();
    addPaperActions();
    addHelpMenu();
}

// "Import..." and "Export..." of address-book files, first in "File".
void MainWindow::addContactActions() {
    auto* importItem = new QAction(QStringLiteral("&Import..."), m_fileMenu);
    connect(importItem, &QAction::triggered, this, [this] {
        runImport([this] {
            return ui::importContacts(m_services.dialogs, m_model->boundTable(), *m_undoStack,
                                      *m_services.store);
        });
    });
    auto* exportItem = new QAction(QStringLiteral("&Export..."), m_fileMenu);
    connect(exportItem, &QAction::triggered, this, [this] {
        // The same test as in runImport(): before the rows are loaded, or without a table, the
        // item does nothing.
        if (!m_rowsLoaded || !m_phoneList.hasTable())
            return;
        m_grid->finishOpenEdit();
        ui::exportContacts(m_services.dialogs, m_phoneList);
    });
    // With the directory items put before "Export..." by the next call, the menu reads Import,
    // Import from Directory, Refresh from Directory, Export, then a separator.
    m_fileMenu->insertActions(m_quitAction, {importItem, exportItem});
    addDirectoryActions(exportItem);
    m_fileMenu->insertSeparator(m_quitAction);
}

// The common frame of the file import and both directory commands. The function passed in tells
// whether it changed the list, and the date is stamped only if it did.
void MainWindow::runImport(const std::function<bool()>& import) {
    if (!m_rowsLoaded || !m_phoneList.hasTable())
        return;
    // An edit still open is committed first, so it belongs to the rows the import starts from.
    m_grid->finishOpenEdit();
    // The import walks the cursor over every new row; the grid follows once, at the end.
    bool imported = false;
    // The result is handed out through the captured variable and read as soon as walk() returns.
    m_cursor->walk([&] { imported = import(); });
    if (imported)
        stampLastUpdated(-1);
}

// "Import from Directory..." and "Refresh from Directory" go below "Import...".
void MainWindow::addDirectoryActions(QAction* before) {
    // Made once and kept with the window, because it holds the password typed in this session; a
    // later refresh can then use the one typed for an import.
    m_directory = std::make_unique<DirectoryCommands>(m_services.dialogs, *m_services.store,
                                                      m_services.steadyMilliseconds, this);
    auto* importItem = new QAction(QStringLiteral("Import from &Directory..."), m_fileMenu);
    importItem->setObjectName(QStringLiteral("ImportFromDirectory"));
    importItem->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));
    connect(importItem, &QAction::triggered, this, [this] {
        runImport([this] {
            return m_directory->importFromDirectory(m_model->boundTable(), *m_undoStack);
        });
    });
    auto* refreshItem = new QAction(QStringLiteral("&Refresh from Directory"), m_fileMenu);
    refreshItem->setObjectName(QStringLiteral("RefreshFromDirectory"));
    refreshItem->setShortcut(QKeySequence(Qt::Key_F5));
    connect(refreshItem, &QAction::triggered, this, [this] {
        runImport([this] {
            return m_directory->refreshFromDirectory(m_model->boundTable(), *m_undoStack);
        });
    });
    // Inserted before "Export...", which therefore has to be in the menu already.
    m_fileMenu->insertActions(before, {importItem, refreshItem});
}

// "Page Setup...", "Print Preview...", "Print..." and "Export PDF..." in "File", "Sheet
// Title..." in "Edit".
void MainWindow::addPaperActions() {
    auto* setupItem = new QAction(QStringLiteral("Page Set&up..."), m_fileMenu);
    // Page setup works on no rows, so unlike the three items below it does not commit an open
    // edit.
    connect(setupItem, &QAction::triggered, this, [this] { ui::editPageSetup(m_services); });
    auto* previewItem = new QAction(QStringLiteral("Print Pre&view..."), m_fileMenu);
    previewItem->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    connect(previewItem, &QAction::triggered, this, [this] {
        // The preview reads the phone list, where a text still in the cell editor has not arrived;
        // printing and the PDF commit it for the same reason.
        m_grid->finishOpenEdit();
        ui::previewList(m_services, m_engine, m_phoneList);
    });
    auto* printItem = new QAction(QStringLiteral("&Print..."), m_fileMenu);
    printItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(printItem, &QAction::triggered, this, [this] {
        m_grid->finishOpenEdit();
        ui::printList(m_services, m_engine, m_phoneList);
    });
    auto* pdfItem = new QAction(QStringLiteral("Export P&DF..."), m_fileMenu);
    connect(pdfItem, &QAction::triggered, this, [this] {
        m_grid->finishOpenEdit();
        ui::exportListPdf(m_services, m_engine, m_phoneList);
    });
    // Lands between the separator left by addContactActions() and "Quit", so it relies on being
    // called after that method.
    m_fileMenu->insertActions(m_quitAction, {setupItem, previewItem, printItem, pdfItem});
    m_fileMenu->insertSeparator(m_quitAction);

    m_editMenu->addSeparator();
    m_editMenu->addAction(QStringLiteral("Sheet &Title..."), this,
                          [this] { ui::editSheetTitle(m_services); });
}

// "Help" stays the last menu of the bar.
void MainWindow::addHelpMenu() {
    QMenu* help = m_menuBar->addMenu(QStringLiteral("&Help"));
    help->addAction(QStringLiteral("&About Brindlemark"), this,
                    [this] { ui::showAbout(m_services); });
}

// The find bar goes below the laid-out area, which keeps its size: the window grows by the
// bar's height while it shows.
void MainWindow::addEditingCommands() {
    m_undoStack = new QUndoStack(this);
    m_undoStack->setObjectName(QStringLiteral("UndoStack"));
    m_findBar = new FindBar(this);
    layout()->addWidget(m_findBar);
    // The controller takes references to the grid, the model, the stack and the bar, so all four
    // are made before it. Its stamp callback leads to the same method as an edit made in the grid.
    m_editing = new EditingController(
        m_services.dialogs, *m_grid, *m_model, *m_undoStack, *m_findBar,
        [this] { stampLastUpdated(-1); }, this);
    m_editing->setObjectName(QStringLiteral("EditingController"));
    m_editing->addMenuItems(*m_editMenu);
    // Passes the controller's signal on as the window's own, so listeners need not know the
    // controller.
    connect(m_editing, &EditingController::listChanged, this, &MainWindow::listChanged);
}

// Fills the window that the constructor built: the look and the splash first, then the rows and
// their binding, then the engine check and the remembered size. A second call loads the rows anew,
// reuses the splash window and starts with an empty history.
void MainWindow::load() {
    ui::apply(*this, m_services.programFolder);
    setWindowTitle(QStringLiteral("Brindlemark"));
    setWindowIcon(ui::programIcon());
    ui::openAtRandom(m_services);
    if (!m_splash)
        m_splash = std::make_unique<SplashWindow>(m_services);
    m_splash->splashShow();
    // The cursor file may be absent; then no hand cursor is loaded and start-up goes on.
    if (core::exists(WindowPointer::handCursorPath(m_services.programFolder)))
        m_pointer->loadHandCursor(m_services.programFolder);
    phonelist::loadPhoneList(*m_services.store, m_phoneList);
    // Follows the loading, so the grid is bound to rows that are already there.
    bindGrid();
    // Steps made on rows loaded before are no steps of these.
    m_undoStack->clear();
    report::checkEngineAvailable(m_engine, m_services.dialogs);
    ui::restore(*m_services.store, *this, core::WindowSizes::Window::Main);
}

// Called by load() and, through the callback given in the constructor, by the row commands.
void MainWindow::bindGrid() {
    m_model->setRecordSet(&m_phoneList.table());
    // Set after the binding, not before: the reset caused by the first binding must still find it
    // false, or the rows just loaded would be reported as changed. Later bindings do count as
    // changes.
    m_rowsLoaded = true;
    m_cursor->follow();
}

void MainWindow::lockDrawing(bool locked) {
    // A plain switch, not a counter: one unlocking ends the lock however often it was set. It
    // covers the child widgets too, and unlocking repaints the window.
    setUpdatesEnabled(!locked);
}

void MainWindow::insertBelowSelectedRow() {
    // The recording encloses the walk, so the state after the change is taken once the cursor has
    // come to rest.
    m_editing->recordChange(QStringLiteral("Insert Row"), [this] {
        // The insertion walks the cursor over every row; the grid shows where it stops.
        m_cursor->walk([this] { m_rowCommands->insertBelowSelectedRow(); });
    });
}

void MainWindow::deleteSelectedRow() {
    // If the command leaves the rows and the current row as they were, recordChange() adds no
    // step.
    m_editing->recordChange(QStringLiteral("Delete Row"),
                            [this] { m_rowCommands->deleteSelectedRow(); });
}

void MainWindow::deleteAll() {
    m_editing->recordChange(QStringLiteral("Delete All"), [this] { m_rowCommands->deleteAll(); });
}

void MainWindow::startCreatingTemplate() {
    // The run lets events through while its progress window shows; nothing starts it twice.
    if (m_generating)
        return;
    // The steps run through the guard under the numbers given here, so a new step needs a number
    // that keeps their order.
    core::GuardedProcedure g(m_services, core::kStartCreatingTemplate);
    // Stops the painting of this window alone; the progress window has no parent and goes on
    // painting.
    g.line(100, [&] { lockDrawing(true); });
    // A true answer means that the user was warned, and the run is skipped. The unlocking at the
    // end stands outside the condition, so it follows in both cases.
    if (!g.test(102,
                [&] { return report::warnIfOpen(m_services.listProcesses, m_services.dialogs); })) {
        g.line(104, [&] { setMousePointer(report::MousePointer::Hourglass); });
        g.line(106, [&] {
            // While this is set, closeEvent() refuses to close the window, which the run is still
            // using.
            m_generating = true;
            // Clears the flag even when the run throws. Being declared before the progress window,
            // it is destroyed after it, so a new run cannot start while the old progress window
            // exists.
            const auto finished = qScopeGuard([this] { m_generating = false; });
            GenerationProgressWindow progress(m_services.steadyMilliseconds, this);
            report::generate(m_engine, m_phoneList, m_windows, m_nameDraw, m_services, &progress);
            // What the run built and dropped is not kept for the next one.
            core::giveBack();
        });
        g.line(108, [&] { setMousePointer(report::MousePointer::Default); });
    }
    g.line(110, [&] { lockDrawing(false); });
}

void MainWindow::stampLastUpdated(int column) {
    // Noted only: it reaches the store with the edit's background write.
    phonelist::stampLastUpdated(*m_services.store, m_phoneList, m_services.clock());
}

void MainWindow::saveRows() {
    // Before the rows are loaded there is nothing of this run to keep.
    if (!m_rowsLoaded || !m_phoneList.hasTable())
        return;
    // Comes before the writing, so the text of a cell still being edited is saved too. A failure
    // to write leaves this method as an exception, which mayClose() turns into a question.
    m_grid->finishOpenEdit();
    m_storeWriter.writeAtClosing();
}

// True when the rows were saved, when there was nothing to save, or when the user accepts the
// loss.
bool MainWindow::mayClose() {
    try {
        saveRows();
        return true;
    } catch (const std::exception& failure) {
        const QString question =
            QStringLiteral("The phone list could not be saved:\r\n%1\r\n\r\nClose anyway and lose "
                           "the changes since the last start?")
                .arg(QString::fromUtf8(failure.what()));
        // The second button, "No", is the default, so pressing Enter without reading keeps the
        // window and its changes.
        return core::messageBox(m_services.dialogs, question,
                                core::YesNo | core::Exclamation | core::DefaultButton2) ==
               core::Yes;
    }
}

void MainWindow::finishClosing() {
    // Ends the event loop with code 0 itself, so the program does not wait for other windows that
    // may be open.
    QCoreApplication::exit(0);
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Centring and the store's notice belong to the first showing; after a later hide and show the
    // window keeps its place.
    if (std::exchange(m_shownBefore, true))
        return;
    ui::centre(*this);
    // Over the window, once it is up.
    QTimer::singleShot(0, this, &MainWindow::tellStoreProblems);
}

void MainWindow::tellStoreProblems() {
    const QString notice = core::storeNotice(*m_services.store);
    if (notice.isEmpty())
        return;
    // Brings the window to the front before the box opens over it.
    activateWindow();
    core::messageBox(m_services.dialogs, notice, core::Exclamation);
}

void MainWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A spontaneous event comes from the window system, as when the window is minimized; the sizes
    // are stored only when the program itself hides the window.
    if (!event->spontaneous())
        rememberSizes();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Asked before anything is saved: events are let through during a run, so a click on the close
    // button can arrive in the middle of it.
    if (m_generating) {
        event->ignore();
        return;
    }
    if (!mayClose()) {
        event->ignore();
        return;
    }
    // Reached only when the rows are saved or given up. The sizes are stored before the event loop
    // is told to end, while the window still has its final shape.
    event->accept();
    rememberSizes();
    finishClosing();
}

void MainWindow::setMousePointer(report::MousePointer pointer) {
    m_pointer->setMousePointer(pointer);
}

report::MousePointer MainWindow::mousePointer() const {
    return m_pointer->mousePointer();
}

void MainWindow::showWindow() {
    show();
}

void MainWindow::hideWindow() {
    hide();
}

} // namespace ui
