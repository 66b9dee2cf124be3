/*
 * Moves and stretches registered controls as their area grows beyond its laid-out size. An event
 * filter hands each resize of the area to place, which works out the growth and computes every
 * control from its remembered rectangle, not its present one, so rounding does not add up and
 * shrinking back restores the layout exactly.
 */
#include "ui/windowing/GrowingLayout.h"

#include <QEvent>
#include <QWidget>

#include <cmath>

namespace ui {

namespace {

// Edges round down separately, so two controls that share an edge's share keep meeting there.
int shareOf(int growth, double share) {
    return int(std::floor(growth * share));
}

} // namespace

GrowingLayout::GrowingLayout(QWidget& area, QSize laidOut)
    : QObject(&area), m_area(area), m_laidOut(laidOut), m_growth(0, 0) {
    area.installEventFilter(this);
}

void GrowingLayout::add(QWidget& control, Edges edges) {
    m_controls.push_back({&control, control.geometry(), edges});
}

void GrowingLayout::setOnGrowth(std::function<void(QSize growth)> onGrowth) {
    m_onGrowth = std::move(onGrowth);
}

QRect GrowingLayout::placed(const QRect& laidOut, Edges edges, QSize growth) {
    const int left = laidOut.left() + shareOf(growth.width(), edges.left);
    const int top = laidOut.top() + shareOf(growth.height(), edges.top);
    // Left plus width is one past the last pixel, unlike QRect::right(). A control at 10, 100
    // wide, with shares 0.5 and 1 and a growth of 5, gets left 12, right 115 and width 103.
    const int right = laidOut.left() + laidOut.width() + shareOf(growth.width(), edges.right);
    const int bottom = laidOut.top() + laidOut.height() + shareOf(growth.height(), edges.bottom);
    return QRect(left, top, right - left, bottom - top);
}

bool GrowingLayout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_area && event->type() == QEvent::Resize)
        place(m_area.size());
    return QObject::eventFilter(watched, event);
}

void GrowingLayout::place(QSize areaSize) {
    const QSize growth = (areaSize - m_laidOut).expandedTo(QSize(0, 0));
    if (growth == m_growth)
        return;
    m_growth = growth;
    // A control deleted since it was added leaves a null pointer and is skipped.
    for (const Control& control : m_controls)
        if (control.widget)
            control.widget->setGeometry(placed(control.laidOut, control.edges, growth));
    if (m_onGrowth)
        m_onGrowth(growth);
}

} // namespace ui
