#pragma once

#include "report/WindowPorts.h"
#include "report/WorkbookNameDraw.h"

#include <QWidget>

#include <memory>

class BackgroundStoreWriter;
class PhoneListGrid;
class PhoneListModel;
class QGroupBox;
class QPushButton;
class RecordSet;
class SessionEndWatcher;
struct Services;
class SplashWindow;
class WindowPointer;

namespace errors {
class GuardedProcedure;
}

// The main window: the phone list grid in its frame, the row commands and "Start Creating
// Template". The program starts with its load and ends when it closes.
class MainWindow : public QWidget, public appwindows::MainWindowPort {
    Q_OBJECT
public:
    static const QString kGridToolTip;

    // The services stay the caller's and must outlive the window. The preview window is
    // made by makePreview when the first run needs it; it stays the factory's.
    MainWindow(const Services& services, appwindows::PreviewFactory makePreview);
    ~MainWindow() override;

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

    // Writes the rows to the store, an edit still open in the grid included. Does nothing
    // before the rows have been loaded.
    void saveRows();

    // MainWindowPort
    void setMousePointer(int pointer) override;
    int mousePointer() const override;
    void showWindow() override;
    void hideWindow() override;

    PhoneListGrid* grid() const { return m_grid; }
    PhoneListModel* gridModel() const { return m_model; }
    QPushButton* rowButton(int index) const;
    QPushButton* deleteAllButton() const { return m_deleteAllButton; }
    QPushButton* startButton() const { return m_startButton; }
    WindowPointer& pointer() const { return *m_pointer; }
    SessionEndWatcher& sessionEndWatcher() const { return *m_sessionEnd; }
    BackgroundStoreWriter& storeWriter() const { return *m_storeWriter; }
    // The windows the generation run reaches: this one and the preview window.
    appwindows::Windows& windows() { return m_windows; }
    // Whether the drawing lock is held.
    bool drawingLocked() const { return !updatesEnabled(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void bindGrid();
    void writeChangesInTheBackground();
    void followTableCursor(int position);
    void followGridSelection(int row);
    void runRowCommand(int index);
    void insertBelow(errors::GuardedProcedure& g);
    void deleteSelected(errors::GuardedProcedure& g);
    void appendEmptyRow();
    bool mayClose();
    void finishClosing();
    void lockDrawing(bool locked);

    const Services& m_services;
    appwindows::Windows m_windows;
    phonelistreport::NameDraw m_nameDraw;
    QGroupBox* m_listFrame = nullptr;
    PhoneListGrid* m_grid = nullptr;
    PhoneListModel* m_model = nullptr;
    QPushButton* m_startButton = nullptr;
    QPushButton* m_rowButtons[2] = {nullptr, nullptr};
    QPushButton* m_deleteAllButton = nullptr;
    WindowPointer* m_pointer = nullptr;
    SessionEndWatcher* m_sessionEnd = nullptr;
    BackgroundStoreWriter* m_storeWriter = nullptr;
    std::unique_ptr<SplashWindow> m_splash;
    bool m_rowsLoaded = false;
    bool m_shownBefore = false;
    bool m_following = false;
    bool m_commandRunning = false;
    bool m_followPending = false;
    int m_lastDeletedPosition = -1;
};
