#pragma once

#include <QtGlobal>

namespace ui {

// The state of one scroll bar as the viewer sees it: minimum 0, a 16-bit maximum and value,
// and whether it can be used. Kept apart from the widget so the viewer runs without a window.
class ScrollBarModel {
public:
    // The maximum of a scroll bar that has not been set up yet.
    static constexpr qint16 kInitialMaximum = 32767;

    qint16 maximum() const { return m_maximum; }
    qint16 value() const { return m_value; }
    bool enabled() const { return m_enabled; }

    // Returns whether the value changed. A value outside 0..maximum is refused with the
    // description a scroll bar gives.
    bool setValue(qint16 value);
    // A maximum below the value pulls the value down to it; returns whether the value changed.
    bool setMaximum(qint16 maximum);
    void setEnabled(bool enabled) { m_enabled = enabled; }

private:
    qint16 m_maximum = kInitialMaximum;
    qint16 m_value = 0;
    bool m_enabled = true;
};

} // namespace ui
