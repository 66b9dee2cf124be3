#include "ui/main/GenerationProgressWindow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

#include <utility>

namespace ui {

namespace {
// Often enough for the bar to move and a click to be heard at once, seldom enough that
// handling events costs the layout nothing to speak of.
constexpr qint64 kEventIntervalMs = 40;
} // namespace

GenerationProgressWindow::GenerationProgressWindow(std::function<qint64()> milliseconds,
                                                   QWidget* over)
    : m_milliseconds(std::move(milliseconds)), m_over(over) {
    setObjectName(QStringLiteral("GenerationProgress"));
    setWindowTitle(QStringLiteral("Brindlemark"));
    // Tells it from the program's questions, which share its title, to the desktop and to
    // whatever drives the program from outside.
    setWindowRole(QStringLiteral("generation-progress"));
    setWindowModality(Qt::ApplicationModal);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_stage = new QLabel(this);
    m_stage->setObjectName(QStringLiteral("Stage"));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("Progress"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setAccessibleName(QStringLiteral("Progress of the template"));
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("Cancel"));
    m_cancel->setAutoDefault(true);
    m_cancel->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    m_heading = new QLabel(QStringLiteral("Creating the template..."), this);
    layout->addWidget(m_heading);
    layout->addWidget(m_stage);
    layout->addWidget(m_bar);
    layout->addLayout(buttons);
    setMinimumWidth(360);

    // Escape and closing the window reject it, as the button does.
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(this, &QDialog::rejected, this, [this] { m_cancelled = true; });
    m_started = m_milliseconds();
}

GenerationProgressWindow::~GenerationProgressWindow() {
    stopFiltering();
}

void GenerationProgressWindow::setHeading(const QString& heading) {
    m_heading->setText(heading);
}

void GenerationProgressWindow::advance(int percent, const QString& stage) {
    if (m_done)
        return;
    m_bar->setValue(percent);
    m_stage->setText(stage);
    if (!m_hasShown && m_milliseconds() - m_started >= kShowAfterMs)
        showNow();
}

bool GenerationProgressWindow::cancelRequested() {
    // Until it shows, the run keeps to itself, as a short run always did.
    if (m_hasShown && !m_cancelled && m_milliseconds() - m_lastEvents >= kEventIntervalMs)
        handleEvents();
    return m_cancelled;
}

void GenerationProgressWindow::finished() {
    m_done = true;
    stopFiltering();
    if (isVisible())
        hide();
}

void GenerationProgressWindow::stopFiltering() {
    if (std::exchange(m_filtering, false))
        qApp->removeEventFilter(this);
}

bool GenerationProgressWindow::eventFilter(QObject* object, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::ContextMenu: {
        // The window system hands input to a window first, then to its widgets. A box the
        // run opens meanwhile (an error report) takes its input as ever.
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* window = qobject_cast<QWindow*>(object))
            return window != windowHandle() && !(modal && window == modal->windowHandle());
        auto* widget = qobject_cast<QWidget*>(object);
        if (!widget)
            return true;
        return widget->window() != this && widget->window() != modal;
    }
    default:
        return false;
    }
}

void GenerationProgressWindow::showNow() {
    m_hasShown = true;
    adjustSize();
    if (m_over) {
        QRect frame = rect();
        frame.moveCenter(m_over->frameGeometry().center());
        move(frame.topLeft());
    }
    qApp->installEventFilter(this);
    m_filtering = true;
    show();
    raise();
    activateWindow();
    m_cancel->setFocus();
    handleEvents();
}

void GenerationProgressWindow::handleEvents() {
    m_lastEvents = m_milliseconds();
    QApplication::processEvents();
}

} // namespace ui
