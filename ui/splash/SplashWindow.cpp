/*
 * Builds the frameless start-up window, then leaves it to splashShow to decide whether there is
 * anything to show, decode the picture, lay out the children and wait while events go on. The
 * children are created without a geometry; applyLayout gives them one only after a picture has
 * been decoded, because the window's size follows from the picture's. The check box writes the
 * same setting that splashShow reads, so a tick made during one showing counts at the next start.
 */
#include "ui/splash/SplashWindow.h"
#include "core/FileChecks.h"

#include "core/Dialogs.h"
#include "core/Services.h"
#include "core/SettingsStore.h"
#include "ui/splash/SplashClock.h"
#include "ui/windowing/WindowPlacement.h"

#include <QCheckBox>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>

#include <algorithm>
#include <dirent.h>
#include <exception>
#include <optional>
#include <sys/stat.h>

namespace ui {

namespace {

const QString kShowAgain = QStringLiteral("ShowAgain");

constexpr double kWaitSeconds = 4;
constexpr double kDevelopmentWaitSeconds = 0.4;

// The number "ShowAgain" holds (0 when it is absent); nothing when it holds no number.
std::optional<double> showAgain(core::Store& store) {
    bool isNumber = false;
    const double value = store.getSetting(kShowAgain, QStringLiteral("0")).toDouble(&isNumber);
    if (!isNumber)
        return std::nullopt;
    return value;
}

// The first ordinary file of the folder in the file system's own listing order. Sub-folders
// and hidden (dot) files are not candidates; an unreadable folder has none.
std::optional<QString> firstListedFile(const QString& folder) {
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return std::nullopt;
    std::optional<QString> found;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        // With flags of 0 fstatat follows symbolic links, so a link to an ordinary file counts,
        // while a link to a folder or to nothing is passed over. The name is resolved against the
        // open folder, not the working directory.
        struct stat st {};
        if (::fstatat(::dirfd(dir), entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode)) {
            // The name is copied here, because the entry belongs to the directory stream and is
            // gone after closedir.
            found = QFile::decodeName(entry->d_name);
            break;
        }
    }
    ::closedir(dir);
    return found;
}

QRect pixelRect(const SplashLayout::Box& box) {
    return QRect(SplashLayout::toPixels(box.left), SplashLayout::toPixels(box.top),
                 SplashLayout::toPixels(box.width), SplashLayout::toPixels(box.height));
}

// A horizontal or vertical line one pixel wide, between its end points.
QRect pixelRect(const SplashLayout::Line& line) {
    const int x1 = SplashLayout::toPixels(std::min(line.x1, line.x2));
    const int x2 = SplashLayout::toPixels(std::max(line.x1, line.x2));
    const int y1 = SplashLayout::toPixels(std::min(line.y1, line.y2));
    const int y2 = SplashLayout::toPixels(std::max(line.y1, line.y2));
    // Built from two corner points, a QRect includes both, so a line with x1 equal to x2 is still
    // one pixel wide.
    return QRect(QPoint(x1, y1), QPoint(x2, y2));
}

// Fills the widget's own background role: a check box paints itself in the button colour.
void fillWith(QWidget& widget, const QColor& colour) {
    QPalette palette = widget.palette();
    palette.setColor(widget.backgroundRole(), colour);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

} // namespace

// m_ownClock is declared before m_clock in the class and so is built first; with the two members
// the other way round, m_clock would take its pointer from an object not yet constructed.
SplashWindow::SplashWindow(const core::Services& services, SplashClock* clock)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint), m_services(services),
      m_ownClock(clock ? nullptr : std::make_unique<SplashClock>()),
      m_clock(clock ? clock : m_ownClock.get()), m_picture(new QLabel(this)),
      m_hideCheck(nullptr), m_lines{} {
    setObjectName(QStringLiteral("Splash"));
    fillWith(*this, Qt::white);

    m_picture->setObjectName(QStringLiteral("Image1"));
    // The label is 300 twips taller than the picture. A label centres its content vertically by
    // default, which would put the picture 150 twips too low.
    m_picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    const QColor lineColour = palette().color(QPalette::WindowText);
    for (int i = 0; i < 4; ++i) {
        m_lines[i] = new QWidget(this);
        m_lines[i]->setObjectName(QStringLiteral("Line%1").arg(i + 1));
        fillWith(*m_lines[i], lineColour);
    }

    // Created last, so it lies above the picture and the frame.
    m_hideCheck = new QCheckBox(QStringLiteral("Hide this at next startup"), this);
    m_hideCheck->setObjectName(QStringLiteral("Check1"));
    m_hideCheck->setFont(QFont(QStringLiteral("Arial"), 9, QFont::Bold));
    fillWith(*m_hideCheck, Qt::white);
    // clicked is emitted for the user's clicks but not for setChecked, so putting the box back
    // after a failed save does not start another save.
    connect(m_hideCheck, &QCheckBox::clicked, this, [this] { rememberHideChoice(); });
}

SplashWindow::~SplashWindow() = default;

void SplashWindow::splashShow() {
    if (m_shown)
        return;
    const std::optional<double> setting = showAgain(*m_services.store);
    // An absent setting reads as 0 and lets the picture show; a 1 saved by the check box, or text
    // that is no number, keeps it away.
    if (!setting || *setting != 0)
        return;
    const QString folder = m_services.programFolder + QStringLiteral("/Splash");
    const std::optional<QString> name = firstListedFile(folder);
    if (!name)
        return;
    const QString path = folder + '/' + *name;
    if (!core::exists(path))
        return;
    QImageReader reader(path);
    const QImage picture = reader.read();
    if (picture.isNull())
        return;

    // Set only once a picture is loaded, so a call that found none can be repeated, and set before
    // the wait, so that an event delivered there cannot start a second showing.
    m_shown = true;
    m_picturePath = path;
    setWindowTitle(core::applicationTitle());
    m_picture->setPixmap(QPixmap::fromImage(picture));
    m_layout = SplashLayout::forPicture(picture.width() * SplashLayout::kTwipsPerPixel,
                                        picture.height() * SplashLayout::kTwipsPerPixel);
    applyLayout();

    show();
    // Centring needs the size fixed by applyLayout, and after show() there is a native window to
    // ask for its frame.
    ui::centre(*this);
    waitSeconds(core::inDevelopmentEnvironment(m_services.programFolder) ? kDevelopmentWaitSeconds
                                                                         : kWaitSeconds);
    hide();
}

void SplashWindow::waitSeconds(double seconds) {
    const auto span = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::duration<double>(seconds));
    const auto start = m_clock->now();
    // The clock is read again on each pass because processEventsFor may return early: when 3.9 of
    // 4 seconds have gone, the next call is asked for the remaining 0.1.
    for (auto elapsed = m_clock->now() - start; elapsed < span; elapsed = m_clock->now() - start)
        m_clock->processEventsFor(span - elapsed);
}

void SplashWindow::rememberHideChoice() {
    // The click has already switched the box, so this is the new choice and its opposite is the
    // state to go back to on failure.
    const bool ticked = m_hideCheck->isChecked();
    try {
        m_services.store->saveSetting(kShowAgain, QString::number(ticked ? 1 : 0));
    } catch (const std::exception& failure) {
        // The box goes back to what the store still says, so it shows what the next start does.
        m_hideCheck->setChecked(!ticked);
        core::messageBox(m_services.dialogs,
                         QStringLiteral("The choice could not be saved.\n\n%1")
                             .arg(QString::fromUtf8(failure.what())),
                         core::Exclamation);
    }
}

void SplashWindow::applyLayout() {
    // m_layout must have been filled by forPicture before this runs. The fixed size also keeps the
    // window from being resized.
    setFixedSize(SplashLayout::toPixels(m_layout.width), SplashLayout::toPixels(m_layout.height));
    m_picture->setGeometry(pixelRect(m_layout.image));
    m_hideCheck->setGeometry(pixelRect(m_layout.check));
    for (int i = 0; i < 4; ++i)
        m_lines[i]->setGeometry(pixelRect(m_layout.lines[i]));
}

} // namespace ui
