#pragma once

#include "report/AppWindows.h"
#include "ui/PreviewViewer.h"

#include <QPicture>
#include <QString>
#include <QWidget>

#include <functional>

class PreviewImageBox;
class QFrame;
class QGroupBox;
class QPushButton;
class QScrollBar;
class WindowPointer;

// The preview window: the generated sheet's picture in a viewport with zoom, scroll bars and
// dragging, "< Back" to the main window and saving of the working workbook. It is made once
// and only hidden until the program ends.
class Form2 : public QWidget, public appwindows::PreviewPort {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 656;
    static constexpr int kClientHeight = 626;

    explicit Form2(QWidget* parent = nullptr);
    ~Form2() override;

    void setPreviewPicture(const QPicture& picture) override;
    void setExcelFile(const QString& path) override;
    QString excelFile() const override;
    void setMousePointer(int pointer) override;
    void showWindow() override;

    int mousePointer() const;
    const PreviewViewer& viewer() const { return m_viewer; }

    // What ends the program once the window has closed; the program's own end unless a test
    // puts another.
    void setProgramEnd(std::function<void()> end);

    // "Zoom In", "Zoom Out", "Save Results To Excel File" and "< Back".
    void PushButton1_Click();
    void PushButton2_Click();
    void PushButton6_Click();
    void PushButton8_Click();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void Form_Load();
    void Form_Activate();
    void HScroll1_Change(int value);
    void VScroll1_Change(int value);
    void storePhoneList();
    void syncView();

    QString m_excelFile;
    bool m_firstActivation = true;
    PreviewViewer m_viewer;
    std::function<void()> m_programEnd;

    QFrame* m_picture2 = nullptr;
    PreviewImageBox* m_picture1 = nullptr;
    QScrollBar* m_vScroll1 = nullptr;
    QScrollBar* m_hScroll1 = nullptr;
    QGroupBox* m_frame1 = nullptr;
    QPushButton* m_pushButton1 = nullptr;
    QPushButton* m_pushButton2 = nullptr;
    QPushButton* m_pushButton8 = nullptr;
    QPushButton* m_pushButton6 = nullptr;
    WindowPointer* m_pointer = nullptr;
};
