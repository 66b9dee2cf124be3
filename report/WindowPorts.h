#pragma once

#include <QPicture>
#include <QString>

#include <functional>

// What the windows offer each other. The main window and the preview window each
// implement one port; the generation run and "< Back" reach them through here, so no
// window's code depends on another's.
namespace appwindows {

// Pointer states of a window.
enum MousePointer : int { DefaultPointer = 0, Hourglass = 11, CustomPointer = 99 };

class MainWindowPort {
public:
    virtual ~MainWindowPort() = default;
    virtual void setMousePointer(int pointer) = 0;
    virtual int mousePointer() const = 0;
    virtual void showWindow() = 0;
    virtual void hideWindow() = 0;
};

class PreviewPort {
public:
    virtual ~PreviewPort() = default;
    // A new preview picture; a null picture means the run produced none. Either way the
    // viewer initialises afresh at the next activation.
    virtual void setPreviewPicture(const QPicture& picture) = 0;
    virtual void setExcelFile(const QString& path) = 0;
    virtual QString excelFile() const = 0;
    virtual void setMousePointer(int pointer) = 0;
    virtual void showWindow() = 0;
};

void registerMainWindow(MainWindowPort* window);
MainWindowPort& mainWindow();

// The preview window is made on first use, by the factory the program registers.
void registerPreviewFactory(std::function<PreviewPort*()> factory);
PreviewPort& previewWindow();
bool previewWindowExists();
// Forgets the preview window (tests, and the program's end).
void resetPreviewWindow();

} // namespace appwindows
