/*
 * Keeps the process-wide pointers through which the windows reach each other's ports; asking for
 * one that cannot be had throws.
 */
#include "report/WindowPorts.h"

#include <stdexcept>

namespace appwindows {
namespace {
// Plain pointers that are not deleted here: whoever registers or makes a window keeps it alive
// while it is in use.
MainWindowPort* mainPort = nullptr;
PreviewPort* previewPort = nullptr;
std::function<PreviewPort*()> previewFactory;
} // namespace

void registerMainWindow(MainWindowPort* window) {
    mainPort = window;
}

MainWindowPort& mainWindow() {
    if (!mainPort)
        throw std::runtime_error("The main window is not loaded.");
    return *mainPort;
}

void registerPreviewFactory(std::function<PreviewPort*()> factory) {
    previewFactory = std::move(factory);
    // Forgets the window of the factory before, so the next use calls the new one.
    previewPort = nullptr;
}

PreviewPort& previewWindow() {
    if (!previewPort) {
        if (!previewFactory)
            throw std::runtime_error("The preview window cannot be created.");
        previewPort = previewFactory();
    }
    return *previewPort;
}

bool previewWindowExists() {
    return previewPort != nullptr;
}

void resetPreviewWindow() {
    previewPort = nullptr;
}

} // namespace appwindows
