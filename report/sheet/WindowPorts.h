#pragma once

#include "core/FileIdentity.h"
#include "workbook/render/SheetSnapshot.h"

#include <QString>

#include <functional>
#include <memory>

// What the windows offer each other. The main window and the preview window each
// implement one port; the generation run and "< Back" reach them through here, so no
// window's code depends on another's.
namespace report {

// Pointer states of a window, numbered as the classic mouse pointer property numbers them.
enum class MousePointer : int { Default = 0, Hourglass = 11, Custom = 99 };

class MainWindowPort {
public:
    virtual ~MainWindowPort() = default;
    virtual void setMousePointer(MousePointer pointer) = 0;
    virtual MousePointer mousePointer() const = 0;
    virtual void showWindow() = 0;
    virtual void hideWindow() = 0;
};

class PreviewPort {
public:
    virtual ~PreviewPort() = default;
    // A new preview picture; an empty snapshot (or none) means the run produced none. Either
    // way the viewer initialises afresh at the next activation.
    virtual void setPreviewSnapshot(std::shared_ptr<const workbook::SheetSnapshot> snapshot) = 0;
    // The working workbook's path and the file written there, so that a file put in its place
    // later is told apart and never taken for it.
    virtual void setExcelFile(const QString& path, const core::Identity& written) = 0;
    virtual QString excelFile() const = 0;
    virtual void setMousePointer(MousePointer pointer) = 0;
    virtual void showWindow() = 0;
};

using PreviewFactory = std::function<PreviewPort*()>;

// The windows as the generation run reaches them: the main window that starts it, and the
// preview window, made on first use by the factory the program gives. Both stay their
// owners'.
class Windows {
public:
    Windows(MainWindowPort* mainWindow, PreviewFactory makePreview);

    // Fail as an unloaded form does when there is no main window or no way to make the
    // preview window.
    MainWindowPort& mainWindow() const;
    PreviewPort& previewWindow();
    bool previewWindowExists() const { return m_preview != nullptr; }

private:
    MainWindowPort* m_main;
    PreviewFactory m_makePreview;
    PreviewPort* m_preview = nullptr;
};

} // namespace report
