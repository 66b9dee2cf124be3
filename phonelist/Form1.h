#pragma once

#include "shell/AppWindows.h"

#include <QWidget>

#include <memory>

class PhoneListGrid;
class PhoneListModel;
class QGroupBox;
class QPushButton;
class RecordSet;
class SessionEndWatcher;
class Splash;
class WindowPointer;

namespace errors {
class GuardedProcedure;
}

// The main window: the phone list grid in its frame, the row commands and "Start Creating
// Template". The program starts with its load and ends when it closes.
class Form1 : public QWidget, public appwindows::MainWindowPort {
    Q_OBJECT
public:
    static const QString kGridToolTip;

    Form1();
    ~Form1() override;

    // Start-up, in this order: skin, caption, icon, the maker's page now and then, the
    // start-up picture, the hand cursor, the rows, the spreadsheet check. The window is
    // centred when it is first shown, when the platform knows its frame.
    void Form_Load();

    // The commands behind the buttons; PushButton2 is the array of the row buttons, index 0
    // "Insert Below Selected Row" and 1 "Delete Selected Row".
    void PushButton2_Click(int Index);
    void PushButton3_Click();
    void PushButton22_Click();

    // A change made in the grid reached the table: "Last Updated" is stamped. The column is
    // not looked at.
    void DataGrid1_AfterColUpdate(int ColIndex);

    // Writes the rows to the store, an edit still open in the grid included. Does nothing
    // before the rows have been loaded.
    void saveRows();

    // MainWindowPort
    void setMousePointer(int pointer) override;
    int mousePointer() const override;
    void showWindow() override;
    void hideWindow() override;

    PhoneListGrid* grid() const { return m_dataGrid1; }
    PhoneListModel* gridModel() const { return m_model; }
    QPushButton* rowButton(int index) const;
    QPushButton* deleteAllButton() const { return m_pushButton3; }
    QPushButton* startButton() const { return m_pushButton22; }
    WindowPointer& pointer() const { return *m_pointer; }
    SessionEndWatcher& sessionEndWatcher() const { return *m_sessionEnd; }
    // Whether the drawing lock is held.
    bool drawingLocked() const { return !updatesEnabled(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void bindGrid();
    void followTableCursor(int position);
    void followGridSelection(int row);
    void insertBelowSelectedRow(errors::GuardedProcedure& g);
    void deleteSelectedRow(errors::GuardedProcedure& g);
    void appendEmptyRow();
    bool Form_QueryUnload();
    void Form_Unload();
    void lockDrawing(bool locked);

    QGroupBox* m_frame2 = nullptr;
    PhoneListGrid* m_dataGrid1 = nullptr;
    PhoneListModel* m_model = nullptr;
    QPushButton* m_pushButton22 = nullptr;
    QPushButton* m_pushButton2[2] = {nullptr, nullptr};
    QPushButton* m_pushButton3 = nullptr;
    WindowPointer* m_pointer = nullptr;
    SessionEndWatcher* m_sessionEnd = nullptr;
    std::unique_ptr<Splash> m_splash;
    bool m_rowsLoaded = false;
    bool m_shownBefore = false;
    bool m_following = false;
    bool m_commandRunning = false;
    bool m_followPending = false;
    int m_lastDeletedPosition = -1;
};
