/*
 * Shows a line for the search text with its buttons and a status, and passes the user's wishes on
 * as signals without searching itself. reveal() and dismiss() are a pair: the first notes how much
 * the window grew to make room, the second takes that height back. open() adds the focus to
 * reveal().
 */
#include "ui/main/FindBar.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

#include <algorithm>

namespace ui {

FindBar::FindBar(QWidget* parent)
    : QWidget(parent), m_text(new QLineEdit(this)),
      m_previous(new QPushButton(QStringLiteral("Previous"), this)),
      m_next(new QPushButton(QStringLiteral("Next"), this)), m_status(new QLabel(this)) {
    setObjectName(QStringLiteral("FindBar"));
    m_text->setObjectName(QStringLiteral("FindText"));
    m_text->setAccessibleName(QStringLiteral("Find"));
    m_text->setClearButtonEnabled(true);
    m_previous->setObjectName(QStringLiteral("FindPrevious"));
    m_next->setObjectName(QStringLiteral("FindNext"));
    m_status->setObjectName(QStringLiteral("FindStatus"));
    auto* label = new QLabel(QStringLiteral("Find:"), this);
    label->setBuddy(m_text);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    layout->addWidget(label);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_previous);
    layout->addWidget(m_next);
    layout->addWidget(m_status, 1);

    connect(m_next, &QPushButton::clicked, this, &FindBar::findNextRequested);
    connect(m_previous, &QPushButton::clicked, this, &FindBar::findPreviousRequested);
    connect(m_text, &QLineEdit::returnPressed, this, [this] {
        if (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier)
            emit findPreviousRequested();
        else
            emit findNextRequested();
    });
    // textEdited is sent for the user's typing and not for setText(), so a text set by the program
    // leaves the status alone.
    connect(m_text, &QLineEdit::textEdited, this, [this] { m_status->clear(); });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape is taken only while the focus is inside the bar; elsewhere in the window it keeps its
    // own meaning.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &FindBar::dismiss);
    // Hidden explicitly, or showing the window would show the bar with its other children.
    hide();
}

QString FindBar::text() const {
    return m_text->text();
}

void FindBar::setText(const QString& text) {
    m_text->setText(text);
}

void FindBar::reveal() {
    if (!isHidden())
        return;
    QWidget* window = this->window();
    const int before = window->height();
    show();
    // A window at its smallest grows by the bar; it gets that height back when the bar closes.
    if (window != this && window->layout())
        window->layout()->activate();
    // A window that goes from 400 to 434 high notes 34; one with room to spare stays as it is and
    // notes 0.
    m_grownBy = std::max(0, window->height() - before);
}

void FindBar::open() {
    reveal();
    m_text->setFocus(Qt::ShortcutFocusReason);
    m_text->selectAll();
}

void FindBar::dismiss() {
    if (isHidden())
        return;
    hide();
    m_status->clear();
    QWidget* window = this->window();
    if (window != this && window->layout())
        window->layout()->activate();
    // A maximized or full-screen window keeps its size. Otherwise the height is taken from what
    // the window has now, so a resize by the user in between is respected, down to the minimum
    // height.
    if (m_grownBy > 0 && window != this &&
        !(window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        window->resize(window->width(),
                       std::max(window->minimumHeight(), window->height() - m_grownBy));
    m_grownBy = 0;
    emit closed();
}

void FindBar::showStatus(const QString& status) {
    m_status->setText(status);
}

QString FindBar::status() const {
    return m_status->text();
}

} // namespace ui
