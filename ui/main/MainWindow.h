#pragma once

#include "phonelist/store/BackgroundStoreWriter.h"
#include "report/sheet/WindowPorts.h"
#include "report/sheet/WorkbookNameDraw.h"
#include "workbook/automation/Engine.h"

#include <QWidget>

#include <functional>
#include <memory>

class QAction;
namespace phonelist {
class PhoneListModel;
} // namespace phonelist
class QGroupBox;
class QMenu;
class QMenuBar;
class QPushButton;
class QUndoStack;
namespace core {
struct Services;
} // namespace core

namespace phonelist {
class PhoneList;
class RowCommands;
} // namespace phonelist

namespace ui {

class ColumnWidthMemory;
class CursorFollower;
class DirectoryCommands;
class GrowingLayout;
class EditingController;
class FindBar;
class PhoneListGrid;
class SplashWindow;
class WindowPointer;

// The main window: the phone list grid in its frame, the row commands and "Start Creating
// Template". The program starts with its load and ends when it closes.
class MainWindow : public QWidget, public report::MainWindowPort {
    Q_OBJECT
public:
    static const QString kGridToolTip;

    // The list, the services and the store writer stay the caller's and must outlive the
    // window; the grid shows the list's table once the rows are loaded, and the writer writes
    // the list's changes. The engine is what the spreadsheet check, the generation run and
    // printing start their instances from. The preview window is made by makePreview when the
    // first run needs it; it stays the factory's.
    MainWindow(phonelist::PhoneList& list, const core::Services& services,
               phonelist::BackgroundStoreWriter& storeWriter, workbook::Engine engine,
               report::PreviewFactory makePreview);
    ~MainWindow() override;

    // What the window's store writer tells through the services' dialogs when a write fails;
    // the services must outlive it.
    static phonelist::BackgroundStoreWriter::FailureNotice
    writeFailureNotice(const core::Services& services);

    // Start-up, in this order: skin, caption, icon, the maker's page now and then, the
    // start-up picture, the hand cursor, the rows, the spreadsheet check. The window is
    // centred when it is first shown, when the platform knows its frame.
    void load();

    // The commands behind the buttons "Insert Below Selected Row", "Delete Selected Row",
    // "Delete All" and "Start Creating Template".
    void insertBelowSelectedRow();
    void deleteSelectedRow();
    void deleteAll();
    void startCreatingTemplate();

    // A change made in the grid reached the table: "Last Updated" is stamped. The column is
    // not looked at.
    void stampLastUpdated(int column);

    // Writes the rows to the store as the window closes or the session ends, an edit still
    // open in the grid included, and keeps their count for "Delete All". Does nothing before
    // the rows have been loaded.
    void saveRows();

    // MainWindowPort
    void setMousePointer(report::MousePointer pointer) override;
    report::MousePointer mousePointer() const override;
    void showWindow() override;
    void hideWindow() override;

    // "Fit columns": every grid column as wide as its contents, within a bound.
    void fitColumns();
    // What the row buttons run.
    phonelist::RowCommands& rowCommands() const { return *m_rowCommands; }

signals:
    // The rows changed: an edit, a command, or its undo or redo.
    void listChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void buildViewMenu();
    void buildGrowth();
    void rememberSizes();
    void addEditingCommands();
    void addContactActions();
    void addDirectoryActions(QAction* before);
    // Runs an import that walks the cursor over every new row; the grid follows once, at the end.
    void runImport(const std::function<bool()>& import);
    void addPaperActions();
    void addHelpMenu();
    void bindGrid();
    void writeChangesInTheBackground();
    void tellStoreProblems();
    bool mayClose();
    void finishClosing();
    void lockDrawing(bool locked);

    phonelist::PhoneList& m_phoneList;
    const core::Services& m_services;
    phonelist::BackgroundStoreWriter& m_storeWriter;
    workbook::Engine m_engine;
    report::Windows m_windows;
    report::NameDraw m_nameDraw;
    QMenuBar* m_menuBar = nullptr;
    QMenu* m_fileMenu = nullptr;
    QAction* m_quitAction = nullptr;
    QMenu* m_editMenu = nullptr;
    QMenu* m_viewMenu = nullptr;
    GrowingLayout* m_growth = nullptr;
    ColumnWidthMemory* m_columnWidths = nullptr;
    QWidget* m_clientArea = nullptr;
    QGroupBox* m_listFrame = nullptr;
    PhoneListGrid* m_grid = nullptr;
    phonelist::PhoneListModel* m_model = nullptr;
    QPushButton* m_startButton = nullptr;
    QPushButton* m_rowButtons[2] = {nullptr, nullptr};
    QPushButton* m_deleteAllButton = nullptr;
    QUndoStack* m_undoStack = nullptr;
    FindBar* m_findBar = nullptr;
    EditingController* m_editing = nullptr;
    WindowPointer* m_pointer = nullptr;
    CursorFollower* m_cursor = nullptr;
    std::unique_ptr<SplashWindow> m_splash;
    std::unique_ptr<DirectoryCommands> m_directory;
    std::unique_ptr<phonelist::RowCommands> m_rowCommands;
    bool m_rowsLoaded = false;
    bool m_shownBefore = false;
    bool m_generating = false;
};

} // namespace ui
