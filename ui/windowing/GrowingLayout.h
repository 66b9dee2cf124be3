#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <functional>
#include <vector>

class QWidget;

namespace ui {

// Lets a laid-out client area grow without moving anything at its laid-out size. Each control
// keeps its laid-out rectangle and says which share of the area's growth each of its edges
// follows: 0 stays, 1 follows the whole growth, 0.5 half of it. Shares count the growth of the
// area, also for controls inside a frame, so a frame that grows and the controls in it are
// given consistent shares. The area never counts as smaller than its laid-out size.
class GrowingLayout : public QObject {
    Q_OBJECT
public:
    struct Edges {
        double left = 0;
        double top = 0;
        double right = 0;
        double bottom = 0;
    };
    // Common cases.
    static constexpr Edges kStays{0, 0, 0, 0};
    static constexpr Edges kGrows{0, 0, 1, 1};
    static constexpr Edges kWidensAtTop{0, 0, 1, 0};
    static constexpr Edges kWidensAtBottom{0, 1, 1, 1};

    // Watches area's resizes; laidOut is its size when nothing has grown.
    GrowingLayout(QWidget& area, QSize laidOut);

    // The control's present geometry is its laid-out one; add controls before the area grows.
    void add(QWidget& control, Edges edges);
    // Runs after the controls have been placed, with the area's growth.
    void setOnGrowth(std::function<void(QSize growth)> onGrowth);

    QSize laidOut() const { return m_laidOut; }
    QSize growth() const { return m_growth; }
    // Where a control goes at a growth.
    static QRect placed(const QRect& laidOut, Edges edges, QSize growth);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place(QSize areaSize);

    struct Control {
        QPointer<QWidget> widget;
        QRect laidOut;
        Edges edges;
    };
    QWidget& m_area;
    QSize m_laidOut;
    QSize m_growth;
    std::vector<Control> m_controls;
    std::function<void(QSize)> m_onGrowth;
};

} // namespace ui
