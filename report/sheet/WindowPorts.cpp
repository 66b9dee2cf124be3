/*
 * Gives access to the two windows through their ports, throwing when one cannot be had.
 */
#include "report/sheet/WindowPorts.h"

#include <stdexcept>

namespace report {

Windows::Windows(MainWindowPort* mainWindow, PreviewFactory makePreview)
    : m_main(mainWindow), m_makePreview(std::move(makePreview)) {}

MainWindowPort& Windows::mainWindow() const {
    if (!m_main)
        throw std::runtime_error("The main window is not loaded.");
    return *m_main;
}

PreviewPort& Windows::previewWindow() {
    if (!m_preview) {
        if (!m_makePreview)
            throw std::runtime_error("The preview window cannot be created.");
        // The factory's result is kept, so later calls return the same window; it is not deleted
        // here.
        m_preview = m_makePreview();
    }
    return *m_preview;
}

} // namespace report
