/*
 * Shows the picture of a generated sheet and turns scroll bars, dragging, wheel, keys, buttons and
 * menu items into changes of m_viewer, which holds position and zoom. After such a change
 * syncView() copies the viewer's state to the widgets, so the flow runs one way and the widgets
 * hold no state of their own that matters. Saving, printing and deleting work on m_excelFile
 * together with m_excelFileWritten, which setExcelFile() sets as a pair. Going back hides the
 * window for later use, while closing it writes the phone list and ends the program.
 */
#include "ui/preview/PreviewWindow.h"

#include "core/FileChecks.h"
#include "ui/look/ClassicLook.h"

#include "core/Dialogs.h"
#include "core/ErrorReport.h"
#include "core/Services.h"
#include "phonelist/model/PhoneList.h"
#include "phonelist/store/BackgroundStoreWriter.h"
#include "ui/look/AppIcon.h"
#include "ui/look/FaceColours.h"
#include "ui/look/WindowPointer.h"
#include "ui/preview/PaperCommands.h"
#include "ui/preview/PreviewImageBox.h"
#include "ui/preview/SaveResults.h"
#include "ui/windowing/GrowingLayout.h"
#include "ui/windowing/MenuBarFrame.h"
#include "ui/windowing/RememberedSizes.h"
#include "ui/windowing/WindowPlacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QLayout>
#include <QMenuBar>
#include <QPalette>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QWheelEvent>

#include <stdexcept>

namespace ui {

namespace {

QScrollBar* newScrollBar(Qt::Orientation orientation, QWidget* parent, const char* name) {
    auto* bar = new QScrollBar(orientation, parent);
    bar->setObjectName(QLatin1String(name));
    bar->setRange(0, ScrollBarModel::kInitialMaximum);
    bar->setSingleStep(1);
    bar->setPageStep(1);
    // The image follows the thumb when it is let go, not while it is dragged.
    bar->setTracking(false);
    return bar;
}

QPushButton* newButton(const QString& caption, QWidget* parent, const char* name,
                       const QRect& geometry) {
    QPushButton* button = ui::button(QLatin1String(name), caption, parent, geometry);
    button->setAutoDefault(false);
    return button;
}

// Copies the model to the bar with its signals blocked, since valueChanged would otherwise lead
// back through the scroll handlers into syncView(). The maximum goes first because QScrollBar
// clamps a value to its present range: with a maximum of 100 still set, a new value of 250 would
// end up as 100.
void showScrollBar(QScrollBar& bar, const ScrollBarModel& model) {
    const QSignalBlocker blocker(bar);
    bar.setMaximum(model.maximum());
    bar.setValue(model.value());
    bar.setEnabled(model.enabled());
}

} // namespace

PreviewWindow::PreviewWindow(phonelist::PhoneList& list, const core::Services& services,
                             workbook::Engine engine, report::MainWindowPort* mainWindow,
                             phonelist::BackgroundStoreWriter* storeWriter, QWidget* parent)
    : QWidget(parent), m_phoneList(list), m_services(services), m_engine(std::move(engine)),
      m_mainWindow(mainWindow), m_storeWriter(storeWriter) {
    // The order matters: load() uses m_pointer, the client area and the buttons, which are null
    // until buildControls() has made them.
    buildControls();
    load();
}

// Throws rather than returning null, so goBack() can call it inside a guarded step and have a
// missing main window reported there.
report::MainWindowPort& PreviewWindow::mainWindow() const {
    if (!m_mainWindow)
        throw std::runtime_error("The main window is not loaded.");
    return *m_mainWindow;
}

PreviewWindow::~PreviewWindow() = default;

// Makes the widgets at their laid-out places, then the menus and the growth rules, and connects
// the signals last. The menu bar frame comes first because it supplies m_menuBar and m_clientArea,
// the parent of nearly everything that follows.
void PreviewWindow::buildControls() {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Preview"));
    const MenuBarFrame frame = addMenuBarFrame(*this, QSize(kClientWidth, kClientHeight));
    m_menuBar = frame.menuBar;
    m_clientArea = frame.clientArea;
    // Must come before placeZoomLevel(), which measures the caption and the label in the font they
    // inherit from here and sets the label's geometry just once.
    setFont(ui::arialBold(9));

    m_viewport = new QFrame(m_clientArea);
    m_viewport->setObjectName(QStringLiteral("Picture2"));
    m_viewport->setAccessibleName(QStringLiteral("Preview of the telephone list sheet"));
    m_viewport->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_viewport->setLineWidth(PreviewViewer::kFrame);
    m_viewport->setGeometry(8, 8, PreviewViewer::kViewportWidth, PreviewViewer::kViewportHeight);
    ui::paintWhite(*m_viewport);
    ui::markAsPictureBox(*m_viewport);
    // The picture takes the keys that move through it, from the start and after a click.
    m_viewport->setFocusPolicy(Qt::StrongFocus);
    // Brings the viewport's key presses and focus changes, as well as its wheel events, to
    // eventFilter().
    m_viewport->installEventFilter(this);
    // The inner area clips the image box so that it never covers the viewport's frame.
    auto* viewportArea = new QWidget(m_viewport);
    viewportArea->setGeometry(PreviewViewer::kFrame, PreviewViewer::kFrame,
                              PreviewViewer::kViewportInnerWidth,
                              PreviewViewer::kViewportInnerHeight);
    ui::paintWhite(*viewportArea);

    m_imageBox = new PreviewImageBox(viewportArea);
    m_imageBox->setObjectName(QStringLiteral("Picture1"));
    // Wheels turned over any part of the viewport move the picture.
    viewportArea->installEventFilter(this);
    m_imageBox->installEventFilter(this);
    ui::markAsPictureBox(*m_imageBox);

    m_verticalScroll = newScrollBar(Qt::Vertical, m_clientArea, "VScroll1");
    // The two bars meet at the viewport's lower right corner: this one starts at x = 630, where
    // the horizontal bar ends (8 + 622), and ends at y = 503 (8 + 495), where the horizontal one
    // begins.
    m_verticalScroll->setGeometry(630, 8, 17, 495);
    m_verticalScroll->setAccessibleName(QStringLiteral("Move the preview up and down"));
    m_horizontalScroll = newScrollBar(Qt::Horizontal, m_clientArea, "HScroll1");
    m_horizontalScroll->setGeometry(8, 503, 622, 17);
    m_horizontalScroll->setAccessibleName(QStringLiteral("Move the preview left and right"));

    m_zoomFrame = new QGroupBox(QStringLiteral("Zoom:"), m_clientArea);
    m_zoomFrame->setObjectName(QStringLiteral("Frame1"));
    m_zoomFrame->setGeometry(8, 524, 640, 57);
    m_zoomInButton =
        newButton(QStringLiteral("Zoom In"), m_zoomFrame, "PushButton1", QRect(16, 20, 296, 27));
    m_zoomOutButton =
        newButton(QStringLiteral("Zoom Out"), m_zoomFrame, "PushButton2", QRect(320, 20, 304, 27));
    m_zoomLevel = new QLabel(m_zoomFrame);
    m_zoomLevel->setObjectName(QStringLiteral("ZoomLevel"));
    m_zoomLevel->setAccessibleName(QStringLiteral("Zoom level"));
    placeZoomLevel();
    m_backButton =
        newButton(QStringLiteral("< Back"), m_clientArea, "PushButton8", QRect(8, 590, 312, 27));
    m_saveButton = newButton(QStringLiteral("Save Results To Excel File"), m_clientArea,
                             "PushButton6", QRect(328, 590, 320, 27));

    buildMenus();
    // Applies the pending layout now instead of when the window is first shown, so that the client
    // area has its geometry before buildGrowth() hands it to GrowingLayout.
    layout()->activate();
    buildGrowth(*viewportArea);
    connect(m_zoomInButton, &QPushButton::clicked, this, &PreviewWindow::zoomIn);
    connect(m_zoomOutButton, &QPushButton::clicked, this, &PreviewWindow::zoomOut);
    connect(m_saveButton, &QPushButton::clicked, this, &PreviewWindow::saveResults);
    connect(m_backButton, &QPushButton::clicked, this, &PreviewWindow::goBack);
    // Only changes made by the user arrive here and at the vertical bar's connection, because
    // showScrollBar() blocks the signals of its own updates.
    connect(m_horizontalScroll, &QScrollBar::valueChanged, this,
            &PreviewWindow::onHorizontalScroll);
    connect(m_verticalScroll, &QScrollBar::valueChanged, this, &PreviewWindow::onVerticalScroll);
    // A press only tells the viewer where the drag begins, so the widgets are not refreshed until
    // the mouse moves or is released.
    connect(m_imageBox, &PreviewImageBox::mousePressed, this,
            [this](QPointF position) { m_viewer.mouseDown(position); });
    connect(m_imageBox, &PreviewImageBox::mouseMoved, this,
            [this](QPointF position, bool anyButtonDown) {
                m_viewer.mouseMove(position, anyButtonDown);
                syncView();
            });
    connect(m_imageBox, &PreviewImageBox::mouseReleased, this, [this] {
        m_viewer.mouseUp();
        syncView();
    });

    m_pointer = new WindowPointer(this);
    // The viewer calls back through setMousePointer(), which uses m_pointer unchecked, so the
    // pointer object has to be made before this is set.
    m_viewer.setPointerReset([this] { setMousePointer(report::MousePointer::Default); });
    m_viewport->setFocus();
    syncView();
}

// The zoom level sits beside the frame's caption "Zoom:", on the frame's top line, so that
// the caption and every control keep their places.
void PreviewWindow::placeZoomLevel() {
    // The style decides where the caption is drawn, so it is asked for the rectangle with an
    // option that describes the group box: its title, alignment and the parts shown. Without the
    // title the style could not work out the caption's width.
    QStyleOptionGroupBox option;
    option.initFrom(m_zoomFrame);
    option.text = m_zoomFrame->title();
    option.lineWidth = 1;
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    option.textAlignment = m_zoomFrame->alignment();
    const QRect caption = m_zoomFrame->style()->subControlRect(
        QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, m_zoomFrame);
    const QFontMetrics metrics = m_zoomLevel->fontMetrics();
    const int gap = metrics.horizontalAdvance(QLatin1Char(' '));
    m_zoomLevel->setContentsMargins(gap, 0, gap, 0);
    // The width is reckoned from "375 %" and not from the current text, so the label stays the
    // same size as syncView() changes the number. QRect::right() is the last column inside the
    // rectangle, hence the + 1: a caption at x = 9 that is 40 wide has right() = 48, and the label
    // starts at 49.
    m_zoomLevel->setGeometry(caption.right() + 1, caption.top(),
                             metrics.horizontalAdvance(QStringLiteral("375 %")) + 2 * gap,
                             caption.height());
    // Its own background breaks the frame's line as the caption does.
    m_zoomLevel->setAutoFillBackground(true);
}

// Items that repeat a button run exactly what the button runs.
void PreviewWindow::buildMenus() {
    m_fileMenu = m_menuBar->addMenu(QStringLiteral("&File"));
    m_fileMenu->setObjectName(QStringLiteral("FileMenu"));
    m_fileMenu->addAction(QStringLiteral("Save Results To Excel File..."),
                          QKeySequence(Qt::CTRL | Qt::Key_S), this, &PreviewWindow::saveResults);
    // The separator is added first and then serves as the insertion point, so the paper items land
    // between "Save Results To Excel File..." and the separator, with "Back to the List" and
    // "Close" below it.
    addPaperActions(m_fileMenu->addSeparator());
    m_fileMenu->addAction(QStringLiteral("&Back to the List"), QKeySequence(Qt::Key_Escape), this,
                          &PreviewWindow::goBack);
    // Unlike the item above, which only hides the window, this goes through closeEvent() and ends
    // the program.
    m_fileMenu->addAction(QStringLiteral("&Close"), QKeySequence(Qt::CTRL | Qt::Key_W), this,
                          [this] { close(); });

    QMenu* view = m_menuBar->addMenu(QStringLiteral("&View"));
    // Ctrl+= too, for keyboards where "+" needs Shift.
    QAction* zoomIn = view->addAction(QStringLiteral("Zoom In"), this, &PreviewWindow::zoomIn);
    zoomIn->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    view->addAction(QStringLiteral("Zoom Out"), QKeySequence(Qt::CTRL | Qt::Key_Minus), this,
                    &PreviewWindow::zoomOut);
    view->addAction(QStringLiteral("&Actual Size"), QKeySequence(Qt::CTRL | Qt::Key_0), this,
                    &PreviewWindow::zoomToActualSize);
}

// At the laid-out size everything is where it was laid out; a larger window gives the growth
// to the viewport and its scroll bars, and the zoom frame and the buttons below keep to the
// bottom, each pair sharing the width as it does now.
void PreviewWindow::buildGrowth(QWidget& viewportArea) {
    // The four shares say how much of the growth the left, top, right and bottom edges take. In a
    // window 100 wider and 40 higher, "< Back" {0, 1, 0.5, 1} goes from x 8, y 590, width 312 to x
    // 8, y 630, width 362, and the save button's x from 328 to 378, so the gap of 8 between them
    // stays.
    m_growth = new GrowingLayout(*m_clientArea, QSize(kClientWidth, kClientHeight));
    m_growth->add(*m_viewport, GrowingLayout::kGrows);
    m_growth->add(viewportArea, GrowingLayout::kGrows);
    m_growth->add(*m_verticalScroll, {1, 0, 1, 1});
    m_growth->add(*m_horizontalScroll, GrowingLayout::kWidensAtBottom);
    m_growth->add(*m_zoomFrame, GrowingLayout::kWidensAtBottom);
    // The zoom buttons take no vertical share because they are children of the zoom frame, which
    // already moves down and carries them along.
    m_growth->add(*m_zoomInButton, {0, 0, 0.5, 0});
    m_growth->add(*m_zoomOutButton, {0.5, 0, 1, 0});
    m_growth->add(*m_backButton, {0, 1, 0.5, 1});
    m_growth->add(*m_saveButton, {0.5, 1, 1, 1});
    m_growth->setOnGrowth([this](QSize growth) { followGrowth(growth); });
}

// Adds the growth to the laid-out sizes, not to the present ones, so it has to be the total since
// the layout and not the step since the last call. Outer and inner size grow alike, which keeps
// the frame between them at its width.
void PreviewWindow::followGrowth(QSize growth) {
    const QSize outer =
        QSize(PreviewViewer::kViewportWidth, PreviewViewer::kViewportHeight) + growth;
    const QSize inner =
        QSize(PreviewViewer::kViewportInnerWidth, PreviewViewer::kViewportInnerHeight) + growth;
    if (m_viewer.setViewportSize(outer, inner))
        syncView();
}

// "Page Setup...", "Print Preview...", "Export PDF..." and "Print..." of the working
// workbook's sheet, placed before `before`.
void PreviewWindow::addPaperActions(QAction* before) {
    // The actions belong to m_fileMenu as their parent, since insertActions() does not take
    // ownership. The lambdas read m_excelFile and its identity when an item is chosen, so they use
    // what setExcelFile() last stored, not what was there when the menu was built.
    auto* setupItem = new QAction(QStringLiteral("Page Set&up..."), m_fileMenu);
    connect(setupItem, &QAction::triggered, this, [this] { ui::editPageSetup(m_services); });
    auto* previewItem = new QAction(QStringLiteral("Print Pre&view..."), m_fileMenu);
    previewItem->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    connect(previewItem, &QAction::triggered, this,
            [this] { ui::previewWorkbook(m_services, m_engine, m_excelFile, m_excelFileWritten); });
    auto* pdfItem = new QAction(QStringLiteral("Export P&DF..."), m_fileMenu);
    connect(pdfItem, &QAction::triggered, this, [this] {
        ui::exportWorkbookPdf(m_services, m_engine, m_excelFile, m_excelFileWritten);
    });
    auto* printItem = new QAction(QStringLiteral("&Print..."), m_fileMenu);
    printItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(printItem, &QAction::triggered, this,
            [this] { ui::printWorkbook(m_services, m_engine, m_excelFile, m_excelFileWritten); });
    m_fileMenu->insertActions(before, {setupItem, previewItem, pdfItem, printItem});
}

// Runs once, from the constructor. The remembered size is restored before centring, because
// centring first would place the window by a size it is about to lose.
void PreviewWindow::load() {
    m_firstActivation = true;
    ui::setFaceBackColours(*this);
    setWindowIcon(ui::programIcon());
    ui::restore(*m_services.store, *this, core::WindowSizes::Window::Preview);
    ui::centre(*this);
    if (core::exists(WindowPointer::handCursorPath(m_services.programFolder)))
        m_pointer->loadHandCursor(m_services.programFolder);
    // The plain surfaces ask for the default pointer and the buttons for the custom one, so moving
    // from a button onto the area around it brings the default pointer back.
    m_pointer->setPointerOnMouseMove(this, report::MousePointer::Default);
    m_pointer->setPointerOnMouseMove(m_clientArea, report::MousePointer::Default);
    m_pointer->setPointerOnMouseMove(m_zoomFrame, report::MousePointer::Default);
    for (QPushButton* button : {m_zoomInButton, m_zoomOutButton, m_backButton, m_saveButton})
        m_pointer->setPointerOnMouseMove(button, report::MousePointer::Custom);
}

// Takes a new picture, or null for none. The size is read before std::move, which leaves snapshot
// null, and an empty size such as 0 x 50 is passed on as a plain QSize(), so the viewer gets one
// form of "no picture".
void PreviewWindow::setPreviewSnapshot(std::shared_ptr<const workbook::SheetSnapshot> snapshot) {
    const QSize size = snapshot ? snapshot->size() : QSize();
    m_imageBox->setSnapshot(std::move(snapshot));
    m_viewer.setPicture(size.isEmpty() ? QSize() : size);
    // Makes the next showing or activation initialise the viewer for this picture; onActivated()
    // would otherwise skip it once an earlier picture had been shown.
    m_firstActivation = true;
    // Each new picture opens with the keys moving it, as the first did.
    m_viewport->setFocus();
    syncView();
}

// Path and identity must describe the same file: isWrittenWorkbook() compares them before the file
// is deleted, and the save and paper commands receive both.
void PreviewWindow::setExcelFile(const QString& path, const core::Identity& written) {
    m_excelFile = path;
    m_excelFileWritten = written;
}

// A file that has taken the working workbook's name is someone else's: it is left alone.
bool PreviewWindow::isWrittenWorkbook() const {
    return core::identityOf(m_excelFile) == m_excelFileWritten;
}

// Its space is freed only once it is no longer held open as well.
void PreviewWindow::removeWrittenWorkbook() {
    core::removeQuietly(m_excelFile);
    // The identity is cleared while the path stays, so excelFile() still answers with the old
    // name, but a file that later appears under it is not matched against the deleted one.
    m_excelFileWritten = core::Identity();
}

QString PreviewWindow::excelFile() const {
    return m_excelFile;
}

void PreviewWindow::setMousePointer(report::MousePointer pointer) {
    m_pointer->setMousePointer(pointer);
}

report::MousePointer PreviewWindow::mousePointer() const {
    return m_pointer->mousePointer();
}

// show() does nothing for a window that is already visible, so raise() and activateWindow() are
// needed to bring it forward from behind others.
void PreviewWindow::showWindow() {
    show();
    raise();
    activateWindow();
}

bool PreviewWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        onActivated();
    return QWidget::event(event);
}

void PreviewWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Being shown counts as an activation even where the desktop does not activate it.
    onActivated();
}

// Showing the window usually brings both a show event and an activation, and the flag lets only
// the first of them initialise the viewer. When the window comes back with the same picture the
// flag is still false, so zoom and position stay as they were.
void PreviewWindow::onActivated() {
    if (!m_firstActivation)
        return;
    m_viewer.initialise();
    m_firstActivation = false;
    syncView();
}

// The cast to qint16 loses nothing, as the bar's maximum comes from the model, whose own maximum
// is set as a qint16.
void PreviewWindow::onHorizontalScroll(int value) {
    m_viewer.setScrollValue(m_viewer.hScroll(), qint16(value));
    syncView();
}

void PreviewWindow::onVerticalScroll(int value) {
    m_viewer.setScrollValue(m_viewer.vScroll(), qint16(value));
    syncView();
}

// Has to follow any change to m_viewer that should be seen; nothing else refreshes the image box,
// the bars and the zoom text. The factor is shown as a rounded percentage: 1.25 gives "125 %".
void PreviewWindow::syncView() {
    const PreviewViewer::ImageBox& box = m_viewer.imageBox();
    m_imageBox->place(QRect(box.left, box.top, box.width, box.height), box.shown);
    showScrollBar(*m_horizontalScroll, m_viewer.hScroll());
    showScrollBar(*m_verticalScroll, m_viewer.vScroll());
    m_zoomLevel->setText(QStringLiteral("%1 %").arg(qRound(m_viewer.shownZoomFactor() * 100)));
}

// Watches the viewport, its inner area and the image box. A wheel event is reported as handled,
// because Qt would otherwise pass it on from the image box to its parents, which are filtered too,
// and one turn could count several times.
bool PreviewWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel) {
        turnWheel(*static_cast<QWheelEvent*>(event));
        return true;
    }
    // A key that does not move the picture returns false and goes on to the viewport as usual.
    if (watched == m_viewport && event->type() == QEvent::KeyPress)
        return moveThroughPicture(*static_cast<QKeyEvent*>(event));
    if (watched == m_viewport &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        showPictureFocus(event->type() == QEvent::FocusIn);
    return QWidget::eventFilter(watched, event);
}

// The viewport's frame takes the highlight colour while the keys move the picture.
void PreviewWindow::showPictureFocus(bool focused) {
    // The colour is taken from the window's palette, not from the viewport's, whose WindowText may
    // still be the highlight; that way losing the focus brings back the normal colour. A plain
    // QFrame draws its box in WindowText.
    QPalette colours = m_viewport->palette();
    colours.setColor(QPalette::WindowText,
                     palette().color(focused ? QPalette::Highlight : QPalette::WindowText));
    m_viewport->setPalette(colours);
}

// Page Up, Page Down, Home and End that the buttons leave reach the window; the arrows move
// the focus between the buttons, so they move the picture where it has the focus.
void PreviewWindow::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool pageKey = key == Qt::Key_PageUp || key == Qt::Key_PageDown ||
                         key == Qt::Key_Home || key == Qt::Key_End;
    if (pageKey && moveThroughPicture(*event))
        return;
    QWidget::keyPressEvent(event);
}

// Returns false, with the view untouched, for other keys and for any modifier but Ctrl and the
// keypad flag, so that Shift+End is left to others while Ctrl+End acts like End. A key it knows
// counts as handled even if the picture is already at its edge.
bool PreviewWindow::moveThroughPicture(const QKeyEvent& event) {
    if (event.modifiers() & ~(Qt::KeypadModifier | Qt::ControlModifier))
        return false;
    ScrollBarModel& across = m_viewer.hScroll();
    ScrollBarModel& down = m_viewer.vScroll();
    switch (event.key()) {
    case Qt::Key_Up:
        m_viewer.scrollLines(down, -1);
        break;
    case Qt::Key_Down:
        m_viewer.scrollLines(down, 1);
        break;
    case Qt::Key_Left:
        m_viewer.scrollLines(across, -1);
        break;
    case Qt::Key_Right:
        m_viewer.scrollLines(across, 1);
        break;
    case Qt::Key_PageUp:
        m_viewer.scrollPages(down, -1);
        break;
    case Qt::Key_PageDown:
        m_viewer.scrollPages(down, 1);
        break;
    case Qt::Key_Home:
        m_viewer.scrollToStart(down);
        break;
    case Qt::Key_End:
        m_viewer.scrollToEnd(down);
        break;
    default:
        return false;
    }
    syncView();
    return true;
}

// A notch is 120 eighths of a degree; it scrolls the desktop's lines a notch, or with Ctrl
// held zooms one step (up is in). Shift turns the wheel sideways.
void PreviewWindow::turnWheel(const QWheelEvent& event) {
    constexpr int kNotch = 120;
    QPoint turned = event.angleDelta();
    if (event.modifiers() & Qt::ControlModifier) {
        // Fine wheels and touchpads send parts of a notch, so the angle is summed across events.
        // Three turns of 50 make 150, which gives one zoom step and leaves 30 for the next turn; a
        // single event of 240 gives two steps. Without a vertical angle the horizontal one counts.
        m_zoomWheel += turned.y() != 0 ? turned.y() : turned.x();
        for (; m_zoomWheel >= kNotch; m_zoomWheel -= kNotch)
            zoomIn();
        for (; m_zoomWheel <= -kNotch; m_zoomWheel += kNotch)
            zoomOut();
        // No syncView() is needed here, since zoomIn() and zoomOut() each end with one.
        return;
    }
    // Some platforms already deliver a wheel turned with Shift as a horizontal angle; swapping
    // only when x is 0 keeps that from being undone.
    if ((event.modifiers() & Qt::ShiftModifier) && turned.x() == 0)
        turned = QPoint(turned.y(), 0);
    const int pixelsPerNotch = QApplication::wheelScrollLines() * PreviewViewer::kLinePixels;
    // Turned up or to the left is a positive angle and moves towards the start.
    m_viewer.wheel(m_viewer.hScroll(), -turned.x() * pixelsPerNotch / kNotch);
    // Multiplying before dividing keeps small turns alive: 15 / 120 would be 0 in whole numbers.
    // At 3 lines a notch, one notch down is an angle of -120 and moves the picture by 3 *
    // kLinePixels towards the end.
    m_viewer.wheel(m_viewer.vScroll(), -turned.y() * pixelsPerNotch / kNotch);
    syncView();
}

void PreviewWindow::zoomIn() {
    core::GuardedProcedure procedure(m_services, core::kZoomIn);
    // The argument gives the direction: 0 steps in here, and zoomOut() passes 1.
    procedure.line(100, [&] { m_viewer.zoomStep(0); });
    syncView();
}

void PreviewWindow::zoomOut() {
    core::GuardedProcedure procedure(m_services, core::kZoomOut);
    procedure.line(100, [&] { m_viewer.zoomStep(1); });
    syncView();
}

void PreviewWindow::zoomToActualSize() {
    if (m_viewer.zoomToActualSize())
        syncView();
}

void PreviewWindow::saveResults() {
    ui::saveResultsToExcelFile(m_services, m_engine, m_excelFile, m_excelFileWritten);
}

// Deletes the workbook only if it is still the one written, then shows the main window before
// hiding this one, so that one of the two stays on screen. The hide() also makes hideEvent() store
// the window's size.
void PreviewWindow::goBack() {
    core::GuardedProcedure procedure(m_services, core::kGoBack);
    if (procedure.test(100, [&] { return isWrittenWorkbook(); }))
        procedure.line(102, [&] { removeWrittenWorkbook(); });
    procedure.line(104, [&] { mainWindow().showWindow(); });
    procedure.line(106, [&] { hide(); });
}

void PreviewWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A spontaneous hide comes from the window system, for instance when the window is minimised,
    // and does not store the size; hide() called by the program does.
    if (!event->spontaneous())
        ui::store(*m_services.store, *this, core::WindowSizes::Window::Preview);
}

// Size, workbook and phone list are dealt with before endProgram(), which has to stay last because
// the rows still need writing when the window closes.
void PreviewWindow::closeEvent(QCloseEvent* event) {
    ui::store(*m_services.store, *this, core::WindowSizes::Window::Preview);
    if (isWrittenWorkbook())
        removeWrittenWorkbook();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    event->accept();
    storePhoneList();
    m_services.endProgram();
}

void PreviewWindow::storePhoneList() {
    // Closing here ends the program without the main window's closing, so the rows are
    // written here too; otherwise every edit of this run would be lost.
    if (!m_phoneList.hasTable())
        return;
    // m_storeWriter is a QPointer and turns null when its writer is destroyed, so this covers both
    // a writer that was not given and one that is already gone. The replacement is a child of this
    // window, which deletes it.
    if (!m_storeWriter)
        m_storeWriter =
            new phonelist::BackgroundStoreWriter(m_phoneList, m_services.store, {}, this);
    // A failed write is shown to the user and goes no further, so closeEvent() still reaches
    // endProgram().
    try {
        m_storeWriter->writeNow();
    } catch (const std::exception& failure) {
        core::messageBox(m_services.dialogs,
                         QStringLiteral("The telephone list could not be saved.\r\n") +
                             core::describe(failure),
                         core::Exclamation);
    }
}

} // namespace ui
