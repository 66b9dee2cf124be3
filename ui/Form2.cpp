/*
 * Shows the preview window: a picture that can be dragged, scrolled and zoomed, with buttons to
 * save the sheet or go back. The position, zoom and scroll values live in m_viewer; handlers pass
 * input to it and then call syncView, which copies its state to the widgets. The first activation
 * after a new picture initialises the viewer. Going back hides the window, whereas closing it
 * saves the phone list and ends the program.
 */
#include "ui/Form2.h"
#include "core/FileChecks.h"

#include "core/Dialogs.h"
#include "core/ErrorReport.h"
#include "phonelist/PhoneListStore.h"
#include "phonelist/PhoneListTable.h"
#include "ui/AppIcon.h"
#include "ui/Main0.h"
#include "ui/Options.h"
#include "ui/PreviewImageBox.h"
#include "ui/SaveResults.h"
#include "ui/WindowPointer.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QPalette>
#include <QPushButton>
#include <QScrollBar>

namespace {

QFont arialBold(double points) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

// The palette alone does not make a child widget paint its background, so filling is switched on
// too.
void paintWhite(QWidget& widget) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, Qt::white);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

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
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    button->setFont(arialBold(11.25));
    // Keeps Enter from pressing a button merely because it has the focus as a dialog's automatic
    // default.
    button->setAutoDefault(false);
    return button;
}

// Copies a model to its bar. Signals are blocked because a change made here would come back
// through the Change handlers as if the user had scrolled. The maximum goes first: with an old
// maximum of 100, a value of 250 set before the new one would be cut to 100.
void showScrollBar(QScrollBar& bar, const ScrollBarModel& model) {
    const QSignalBlocker blocker(bar);
    bar.setMaximum(model.maximum());
    bar.setValue(model.value());
    bar.setEnabled(model.enabled());
}

} // namespace

// The controls must exist first, because Form_Load uses m_pointer, the frame and the buttons.
Form2::Form2(QWidget* parent) : QWidget(parent) {
    buildControls();
    Form_Load();
}

Form2::~Form2() = default;

void Form2::buildControls() {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Preview"));
    setFixedSize(kClientWidth, kClientHeight);
    setFont(arialBold(9));

    m_picture2 = new QFrame(this);
    m_picture2->setObjectName(QStringLiteral("Picture2"));
    m_picture2->setAccessibleName(QStringLiteral("Preview of the telephone list sheet"));
    m_picture2->setFrameStyle(QFrame::Box | QFrame::Plain);
    // The line width is the same kFrame by which the inner area is set in below, so the two have
    // to change together.
    m_picture2->setLineWidth(PreviewViewer::kFrame);
    m_picture2->setGeometry(8, 8, PreviewViewer::kViewportWidth, PreviewViewer::kViewportHeight);
    paintWhite(*m_picture2);
    Options::markAsPictureBox(*m_picture2);
    // The inner area clips the image box so that it never covers the viewport's frame.
    auto* viewportArea = new QWidget(m_picture2);
    viewportArea->setGeometry(PreviewViewer::kFrame, PreviewViewer::kFrame,
                              PreviewViewer::kViewportInnerWidth,
                              PreviewViewer::kViewportInnerHeight);
    paintWhite(*viewportArea);

    m_picture1 = new PreviewImageBox(viewportArea);
    m_picture1->setObjectName(QStringLiteral("Picture1"));
    Options::markAsPictureBox(*m_picture1);

    m_vScroll1 = newScrollBar(Qt::Vertical, this, "VScroll1");
    m_vScroll1->setGeometry(630, 8, 17, 495);
    m_vScroll1->setAccessibleName(QStringLiteral("Move the preview up and down"));
    m_hScroll1 = newScrollBar(Qt::Horizontal, this, "HScroll1");
    m_hScroll1->setGeometry(8, 503, 622, 17);
    m_hScroll1->setAccessibleName(QStringLiteral("Move the preview left and right"));

    m_frame1 = new QGroupBox(QStringLiteral("Zoom:"), this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    m_frame1->setGeometry(8, 524, 640, 57);
    m_pushButton1 =
        newButton(QStringLiteral("Zoom In"), m_frame1, "PushButton1", QRect(16, 20, 296, 27));
    m_pushButton2 =
        newButton(QStringLiteral("Zoom Out"), m_frame1, "PushButton2", QRect(320, 20, 304, 27));
    m_pushButton8 =
        newButton(QStringLiteral("< Back"), this, "PushButton8", QRect(8, 590, 312, 27));
    m_pushButton6 = newButton(QStringLiteral("Save Results To Excel File"), this, "PushButton6",
                              QRect(328, 590, 320, 27));

    connect(m_pushButton1, &QPushButton::clicked, this, &Form2::PushButton1_Click);
    connect(m_pushButton2, &QPushButton::clicked, this, &Form2::PushButton2_Click);
    connect(m_pushButton6, &QPushButton::clicked, this, &Form2::PushButton6_Click);
    connect(m_pushButton8, &QPushButton::clicked, this, &Form2::PushButton8_Click);
    connect(m_hScroll1, &QScrollBar::valueChanged, this, &Form2::HScroll1_Change);
    connect(m_vScroll1, &QScrollBar::valueChanged, this, &Form2::VScroll1_Change);
    connect(m_picture1, &PreviewImageBox::mousePressed, this,
            [this](QPointF position) { m_viewer.MouseDown(position); });
    // The view is refreshed after a move, as the viewer may have shifted the picture;
    // anyButtonDown lets it tell a drag from a mere hover.
    connect(m_picture1, &PreviewImageBox::mouseMoved, this,
            [this](QPointF position, bool anyButtonDown) {
                m_viewer.MouseMove(position, anyButtonDown);
                syncView();
            });
    connect(m_picture1, &PreviewImageBox::mouseReleased, this, [this] {
        m_viewer.MouseUp();
        syncView();
    });

    m_pointer = new WindowPointer(this);
    m_viewer.setPointerReset([this] { setMousePointer(appwindows::DefaultPointer); });
    syncView();
}

// Runs once, from the constructor. The hand cursor is loaded only if its file exists, and the four
// buttons ask for the custom pointer while the form and the frame ask for the default one.
void Form2::Form_Load() {
    m_firstActivation = true;
    Options::SetFaceBackColors(*this);
    setWindowIcon(appicon::programIcon());
    Main0::CenterForm(*this);
    if (files::exists(WindowPointer::handCursorPath()))
        m_pointer->loadHandCursor();
    m_pointer->setPointerOnMouseMove(this, appwindows::DefaultPointer);
    m_pointer->setPointerOnMouseMove(m_frame1, appwindows::DefaultPointer);
    for (QPushButton* button : {m_pushButton1, m_pushButton2, m_pushButton8, m_pushButton6})
        m_pointer->setPointerOnMouseMove(button, appwindows::CustomPointer);
}

// Hands the picture to the image box and its size to the viewer; a null picture counts as an empty
// size. Setting m_firstActivation again makes the next activation initialise the viewer for the
// new picture.
void Form2::setPreviewPicture(const QPicture& picture) {
    m_picture1->setPicture(picture);
    m_viewer.setPicture(picture.isNull() ? QSize() : picture.boundingRect().size());
    m_firstActivation = true;
    syncView();
}

void Form2::setExcelFile(const QString& path) {
    m_excelFile = path;
}

QString Form2::excelFile() const {
    return m_excelFile;
}

void Form2::setMousePointer(int pointer) {
    m_pointer->setMousePointer(pointer);
}

int Form2::mousePointer() const {
    return m_pointer->mousePointer();
}

void Form2::showWindow() {
    show();
    raise();
    activateWindow();
}

// The function replaces QCoreApplication::exit(0) at closing; an empty one brings that exit back.
void Form2::setProgramEnd(std::function<void()> end) {
    m_programEnd = std::move(end);
}

// Activation and showEvent both lead to Form_Activate, and showing the window may cause both. The
// flag tested there makes the second call do nothing.
bool Form2::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    return QWidget::event(event);
}

void Form2::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Being shown counts as an activation even where the desktop does not activate it.
    Form_Activate();
}

// Initialises the viewer once for each picture set, so coming back from another window keeps the
// zoom and position the user had.
void Form2::Form_Activate() {
    if (!m_firstActivation)
        return;
    m_viewer.Initialise();
    m_firstActivation = false;
    syncView();
}

// The value is narrowed to 16 bits, which keeps it intact up to 32767. The sync afterwards puts
// the bar back to what the model holds, should that differ from what was asked.
void Form2::HScroll1_Change(int value) {
    m_viewer.setScrollValue(m_viewer.hScroll(), qint16(value));
    syncView();
}

void Form2::VScroll1_Change(int value) {
    m_viewer.setScrollValue(m_viewer.vScroll(), qint16(value));
    syncView();
}

// Has to follow a change to m_viewer for the change to be seen. It does not set off the scroll
// handlers, because showScrollBar blocks the signals.
void Form2::syncView() {
    const PreviewViewer::ImageBox& box = m_viewer.imageBox();
    m_picture1->place(QRect(box.left, box.top, box.width, box.height), box.shown);
    showScrollBar(*m_hScroll1, m_viewer.hScroll());
    showScrollBar(*m_vScroll1, m_viewer.vScroll());
}

// Step 0 zooms in and step 1, used by the other button, zooms out.
void Form2::PushButton1_Click() {
    errors::GuardedProcedure procedure(errors::kForm2PushButton1Click);
    procedure.line(100, [&] { m_viewer.ZoomStep(0); });
    syncView();
}

void Form2::PushButton2_Click() {
    errors::GuardedProcedure procedure(errors::kForm2PushButton2Click);
    procedure.line(100, [&] { m_viewer.ZoomStep(1); });
    syncView();
}

void Form2::PushButton6_Click() {
    preview::SaveResultsToExcelFile(m_excelFile);
}

// Removes the Excel file if there is one, then returns to the main window. That window is shown
// before this one goes, so one of them is on screen throughout. It calls hide() and not close(),
// because closeEvent would end the program.
void Form2::PushButton8_Click() {
    errors::GuardedProcedure procedure(errors::kForm2PushButton8Click);
    if (procedure.test(100, [&] { return files::exists(m_excelFile); }))
        procedure.line(102, [&] { files::removeQuietly(m_excelFile); });
    procedure.line(104, [&] { appwindows::mainWindow().showWindow(); });
    procedure.line(106, [&] { hide(); });
}

// Closing this window ends the program. The Excel file is removed first, and the phone list is
// stored before m_programEnd or exit is called, since nothing here runs the save after that.
void Form2::closeEvent(QCloseEvent* event) {
    if (files::exists(m_excelFile))
        files::removeQuietly(m_excelFile);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    event->accept();
    storePhoneList();
    if (m_programEnd)
        m_programEnd();
    else
        QCoreApplication::exit(0);
}

void Form2::storePhoneList() {
    // Closing here ends the program without the main window's closing, so the rows are
    // written here too; otherwise every edit of this run would be lost.
    if (!phonelist::hasTable())
        return;
    // A failed save is told in a box and goes no further, so the closing still runs to its end.
    try {
        phonelist::SavePhoneList();
    } catch (const std::exception& failure) {
        dialogs::MsgBox(QStringLiteral("The telephone list could not be saved.\r\n") +
                            errors::describe(failure),
                        dialogs::Exclamation);
    }
}
