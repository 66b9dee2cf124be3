#pragma once

#include "ui/splash/SplashLayout.h"

#include <QString>
#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;
namespace core {
struct Services;
} // namespace core

namespace ui {

class SplashClock;

// The start-up picture window: the first picture of the "Splash" folder of the program folder,
// shown for a few seconds while the main window loads, with a box that hides it at later
// starts.
class SplashWindow : public QWidget {
    Q_OBJECT
public:
    // The clock times the wait; without one the window keeps its own reading of the system's
    // monotonic clock. The pictures come from the services' program folder, and a choice that
    // cannot be saved is told through their dialogs. A given clock and the services are not
    // owned; both must outlive the window.
    explicit SplashWindow(const core::Services& services, SplashClock* clock = nullptr);
    ~SplashWindow() override;

    // SplashShow: shows the picture, waits 4 seconds (0.4 in a development run) while events go on,
    // and hides the window again. Returns at once when nothing is to be shown: "ShowAgain" is not
    // the number 0, the folder holds no loadable first file, or the window was shown before.
    void splashShow();

    // The picture file of the showing, empty until there was one.
    QString picturePath() const { return m_picturePath; }
    // The geometry of the showing, in twips.
    const SplashLayout& twipsLayout() const { return m_layout; }

private:
    // WaitSeconds: waits that long while the window keeps processing events.
    void waitSeconds(double seconds);
    void rememberHideChoice();
    void applyLayout();

    const core::Services& m_services;
    std::unique_ptr<SplashClock> m_ownClock; // when the caller gives none
    SplashClock* m_clock;
    QLabel* m_picture;
    QCheckBox* m_hideCheck;
    QWidget* m_lines[4];
    SplashLayout m_layout;
    QString m_picturePath;
    bool m_shown = false;
};

} // namespace ui
