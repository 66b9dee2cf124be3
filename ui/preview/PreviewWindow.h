#pragma once

#include "report/sheet/WindowPorts.h"
#include "ui/preview/PreviewViewer.h"
#include "workbook/automation/Engine.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace phonelist {
class BackgroundStoreWriter;
} // namespace phonelist
class QAction;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QWheelEvent;
class QMenu;
class QMenuBar;
class QPushButton;
class QScrollBar;

namespace core {
struct Services;
} // namespace core
namespace phonelist {
class PhoneList;
} // namespace phonelist

namespace ui {

class GrowingLayout;
class PreviewImageBox;
class WindowPointer;

// The preview window: the generated sheet's picture in a viewport with zoom, scroll bars and
// dragging, "< Back" to the main window and saving of the working workbook. It is made once
// and only hidden until the program ends.
class PreviewWindow : public QWidget, public report::PreviewPort {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 656;
    static constexpr int kClientHeight = 626;

    // Printing, PDF files and saving as PDF open the working workbook in an instance of the
    // engine. "< Back" shows mainWindow again; without one that step fails and is reported.
    // Closing writes the list's rows through storeWriter, the one the main window writes
    // through, so a write it has pending is superseded; without one (or once it is gone)
    // through a writer of this window's own. Then it ends the program through the services.
    // Every question, message and error report goes through the services' dialogs, and the
    // hand cursor comes from their program folder. The list and the services
    // stay the caller's and must outlive the window.
    PreviewWindow(phonelist::PhoneList& list, const core::Services& services,
                  workbook::Engine engine, report::MainWindowPort* mainWindow,
                  phonelist::BackgroundStoreWriter* storeWriter = nullptr,
                  QWidget* parent = nullptr);
    ~PreviewWindow() override;

    void setPreviewSnapshot(std::shared_ptr<const workbook::SheetSnapshot> snapshot) override;
    void setExcelFile(const QString& path, const core::Identity& written) override;
    QString excelFile() const override;
    void setMousePointer(report::MousePointer pointer) override;
    void showWindow() override;

    report::MousePointer mousePointer() const;

    // "Zoom In", "Zoom Out", "Save Results To Excel File" and "< Back".
    void zoomIn();
    void zoomOut();
    void saveResults();
    void goBack();
    // "View" > "Actual Size": back to 100 %.
    void zoomToActualSize();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void buildGrowth(QWidget& viewportArea);
    void followGrowth(QSize growth);
    void addPaperActions(QAction* before);
    report::MainWindowPort& mainWindow() const;
    void load();
    void onActivated();
    void onHorizontalScroll(int value);
    void onVerticalScroll(int value);
    void storePhoneList();
    bool isWrittenWorkbook() const;
    void removeWrittenWorkbook();
    void syncView();
    void placeZoomLevel();
    bool moveThroughPicture(const QKeyEvent& event);
    void showPictureFocus(bool focused);
    void turnWheel(const QWheelEvent& event);

    phonelist::PhoneList& m_phoneList;
    const core::Services& m_services;
    QString m_excelFile;
    // The file written at m_excelFile: only that one is saved, printed or deleted.
    core::Identity m_excelFileWritten;
    bool m_firstActivation = true;
    PreviewViewer m_viewer;
    workbook::Engine m_engine;
    report::MainWindowPort* m_mainWindow;
    QPointer<phonelist::BackgroundStoreWriter> m_storeWriter;

    QMenuBar* m_menuBar = nullptr;
    QMenu* m_fileMenu = nullptr;
    QWidget* m_clientArea = nullptr;
    QFrame* m_viewport = nullptr;
    PreviewImageBox* m_imageBox = nullptr;
    QScrollBar* m_verticalScroll = nullptr;
    QScrollBar* m_horizontalScroll = nullptr;
    QGroupBox* m_zoomFrame = nullptr;
    QLabel* m_zoomLevel = nullptr;
    // The part of a wheel notch turned with Ctrl held that has not made a zoom step yet.
    int m_zoomWheel = 0;
    QPushButton* m_zoomInButton = nullptr;
    QPushButton* m_zoomOutButton = nullptr;
    QPushButton* m_backButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    WindowPointer* m_pointer = nullptr;
    GrowingLayout* m_growth = nullptr;
};

} // namespace ui
